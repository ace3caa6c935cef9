#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/util.h"

int HAConfGetIfValue(int field, const char *szIf, char *szOut, int cbOut) {
    using namespace bren::ha::conf;
    if (!szIf || !szOut || cbOut <= 0 || field < HA_CONF_IF_FIELD_NAME || field > HA_CONF_IF_FIELD_ENABLED) {
        LogInvalid(__LINE__);
        return -1;
    }
    HAInterface parsed;
    if (HAParseInterface(szIf, &parsed) != 0) return -1;
    return HAConfGetValue(InterfaceType(parsed.kind, field), parsed.index, szOut, cbOut);
}
