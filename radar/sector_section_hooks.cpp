// The section parsers and layer painters the driver calls.  Each section's
// grammar and drawing is written here (or in a file of its own); until a
// parser is written it stores nothing and answers kSectionNotParsed, so the
// section keeps its counted capacity with no records, and its painter is
// never reached.
#include "radar/main_graph.h"

int CMainGraph::ParseInfoSection() { return kSectionNotParsed; }
int CMainGraph::ParseAirportSection() { return kSectionNotParsed; }
int CMainGraph::ParseRunwaySection() { return kSectionNotParsed; }
int CMainGraph::ParseVorSection() { return kSectionNotParsed; }
int CMainGraph::ParseNdbSection() { return kSectionNotParsed; }
int CMainGraph::ParseFixesSection() { return kSectionNotParsed; }
int CMainGraph::ParseLabelsSection() { return kSectionNotParsed; }
int CMainGraph::ParseGeoSection() { return kSectionNotParsed; }
int CMainGraph::ParseGeo2Section() { return kSectionNotParsed; }
int CMainGraph::ParseSidSection() { return kSectionNotParsed; }
int CMainGraph::ParseStarSection() { return kSectionNotParsed; }
int CMainGraph::ParseAirwaySection(const char*) { return kSectionNotParsed; }
int CMainGraph::ParseArtccSection(const char*) { return kSectionNotParsed; }
int CMainGraph::ParseIlsSection() { return kSectionNotParsed; }
int CMainGraph::ParseRegionsSection() { return kSectionNotParsed; }

// The data file's airport elevations into the airport table.
void CMainGraph::LoadAirportAltitudes() {}
// Each runway's owning airport and its altitude.
void CMainGraph::LinkRunwaysToAirports() {}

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
