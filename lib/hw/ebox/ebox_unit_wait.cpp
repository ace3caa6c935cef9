#include "core/log.h"
#include "hw/ebox.h"

// The chip handles lock their own hosts; a unit-wide lock would only
// deadlock against them.
int BRENEBoxUnitWait(BRENEBoxHandle *) {
    BLOG_ERR("This function should not be called!!!");
    return 1;
}
