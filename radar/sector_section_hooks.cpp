// The layer painters the driver calls.  Each section's drawing is written
// here (or in a file of its own); until a painter is written it leaves the
// frame as it is.  The section parsers are in section_info.cpp,
// section_points.cpp, section_lines.cpp and section_data.cpp.
#include "radar/main_graph.h"

void CMainGraph::DrawAirports() {}
void CMainGraph::DrawRunways() {}
void CMainGraph::DrawVors() {}
void CMainGraph::DrawNdbs() {}
void CMainGraph::DrawFixes() {}
void CMainGraph::DrawLabels() {}
void CMainGraph::DrawGeo() {}
void CMainGraph::DrawGeo2() {}
void CMainGraph::DrawSid() {}
void CMainGraph::DrawStar() {}
void CMainGraph::DrawHighAirways(platform::Dc*) {}
void CMainGraph::DrawLowAirways(platform::Dc*) {}
void CMainGraph::DrawArtcc(platform::Dc*) {}
void CMainGraph::DrawArtccLow(platform::Dc*) {}
void CMainGraph::DrawArtccHigh(platform::Dc*) {}
void CMainGraph::DrawIls(platform::Dc*) {}
void CMainGraph::DrawRegions(platform::Dc*) {}
