#include "core/serial.h"

int BRENGlusterIsStorageNode() { return BRENGlusterHasRole(BREN_GLUSTER_ROLE_STORAGE); }
