#include "core/log.h"
#include "hw/ebox.h"

// The chip handles lock their own hosts; see the unit's Wait.
int BRENEBoxUnitSignal(BRENEBoxHandle *) {
    BLOG_ERR("This function should not be called!!!.");
    return 1;
}
