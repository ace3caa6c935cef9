#include "core/volume.h"

// For each position in turn, every later volume with a smaller number is
// swapped into it.  Nodes are relinked, never copied, so pointers that
// callers hold to volumes stay valid.
VOL_INFO *BRENVolumeInfoListSort(VOL_INFO *pList) {
    for (VOL_INFO **pi = &pList; *pi; pi = &(*pi)->next) {
        for (VOL_INFO **pj = &(*pi)->next; *pj; pj = &(*pj)->next) {
            VOL_INFO *a = *pi;
            VOL_INFO *b = *pj;
            if (b->number >= a->number) continue;
            if (a->next == b) {
                a->next = b->next;
                b->next = a;
                *pi = b;
                pj = &b->next;  // the link that now leads to a
            } else {
                VOL_INFO *afterA = a->next;
                a->next = b->next;
                b->next = afterA;
                *pi = b;
                *pj = a;
            }
        }
    }
    return pList;
}
