#include "net/zel_sok.h"

void CZelSok::AddPilotLocked(PeerRecord*, int) {}
void CZelSok::AddPilot(PeerRecord*, int) {}
void CZelSok::AddAtcLocked(PeerRecord*) {}
void CZelSok::AddAtc(PeerRecord*) {}
void CZelSok::ConnectMembersInRange(const char*, const char*) {}
