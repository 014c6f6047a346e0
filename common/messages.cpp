// Compiles the message list so its checks run in every build.
#include "common/messages.h"
