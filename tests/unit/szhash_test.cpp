#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/hash.h"
#include "core/list.h"

namespace {

struct HashOwner {
    explicit HashOwner(SzHash *h) : p(h) {}
    ~HashOwner() { BLIBCSzHashFree(p); }
    SzHash *p;
};

const char *PoolStart(const SzHash *h) { return reinterpret_cast<const char *>(&h->rgSlot[h->nSlot]); }

}  // namespace

TEST(SzHash, NewTableLayout) {
    HashOwner h(BLIBCSzHashAlloc(0));
    ASSERT_NE(h.p, nullptr);
    EXPECT_EQ(h.p->nSlot, 31);
    EXPECT_EQ(h.p->cbPool, 512);
    EXPECT_EQ(h.p->cbPoolFree, 512);
    EXPECT_EQ(h.p->nItem, 0);
    // 24 + 16 * 31 + 512 = 1032 bytes, the pool right after the last slot.
    EXPECT_EQ(PoolStart(h.p) - reinterpret_cast<const char *>(h.p), 24 + 16 * 31);
    EXPECT_EQ(h.p->pPool, PoolStart(h.p));
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(h.p->rgSlot[i].szKey, nullptr);
        EXPECT_EQ(h.p->rgSlot[i].szValue, nullptr);
    }
    HashOwner ex(BLIBCSzHashAllocEx(7, 100));
    EXPECT_EQ(ex.p->nSlot, 7);
    EXPECT_EQ(ex.p->cbPool, 100);
}

TEST(SzHash, SlotOfAKeyIsTheSumOfItsFourByteGroups) {
    struct Case {
        const char *key;
        int slot;
    };
    // Sums of little-endian 32-bit groups modulo 31.
    const Case cases[] = {{"", 0}, {"a", 4}, {"ab", 13}, {"ba", 6}, {"abcd", 13}, {"key7", 22}};
    for (const auto &c : cases) {
        HashOwner h(BLIBCSzHashAlloc(0));
        EXPECT_EQ(BLIBCSzHashSetValue(&h.p, c.key, "v"), c.slot) << c.key;
    }
    // Groups swapped whole collide and are told apart by probing.
    HashOwner h(BLIBCSzHashAlloc(0));
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "abcdefgh", "1"), 10);
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "efghabcd", "2"), 11);
    EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "abcdefgh"), "1");
    EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "efghabcd"), "2");
}

TEST(SzHash, GrowsSlotsWhenAQuarterIsLeft) {
    HashOwner h(BLIBCSzHashAlloc(0));
    std::map<std::string, std::string> want;
    auto set = [&](int i) {
        const std::string key = "key" + std::to_string(i);
        const std::string value = "value-" + std::to_string(i * 7);
        want[key] = value;
        ASSERT_GE(BLIBCSzHashSetValue(&h.p, key.c_str(), value.c_str()), 0) << key;
    };
    for (int i = 0; i < 24; ++i) set(i);
    EXPECT_EQ(h.p->nSlot, 31);
    set(24);
    EXPECT_EQ(h.p->nSlot, 119);
    for (int i = 25; i < 90; ++i) set(i);
    EXPECT_EQ(h.p->nSlot, 119);
    set(90);
    EXPECT_EQ(h.p->nSlot, 471);
    EXPECT_EQ(h.p->nItem, 91);
    for (const auto &[key, value] : want) EXPECT_STREQ(BLIBCSzHashGetValue(h.p, key.c_str()), value.c_str());
}

TEST(SzHash, PoolGrowthFormula) {
    // The pool grows by (pool / items) for each free slot, plus the request.
    HashOwner h(BLIBCSzHashAllocEx(31, 16));
    ASSERT_GE(BLIBCSzHashSetValue(&h.p, "k1", "v1"), 0);
    ASSERT_GE(BLIBCSzHashSetValue(&h.p, "k2", "v2"), 0);
    EXPECT_EQ(h.p->cbPool, 16);
    EXPECT_EQ(h.p->cbPoolFree, 4);
    ASSERT_GE(BLIBCSzHashSetValue(&h.p, "k3", "v3"), 0);
    EXPECT_EQ(h.p->cbPool, 16 + 8 * 29 + 6);
    EXPECT_EQ(h.p->cbPoolFree, 16 + 8 * 29 + 6 - 18);
    EXPECT_EQ(h.p->nSlot, 31);

    // An empty table takes the request as its per-item share.
    HashOwner e(BLIBCSzHashAllocEx(31, 0));
    ASSERT_GE(BLIBCSzHashSetValue(&e.p, "a", "b"), 0);
    EXPECT_EQ(e.p->cbPool, 4 * 31 + 4);
    EXPECT_STREQ(BLIBCSzHashGetValue(e.p, "a"), "b");
}

TEST(SzHash, ReplacingValues) {
    HashOwner h(BLIBCSzHashAlloc(0));
    const int slot = BLIBCSzHashSetValue(&h.p, "k", "longvalue");
    const char *first = BLIBCSzHashGetValue(h.p, "k");
    const int freeAfterFirst = h.p->cbPoolFree;

    // Not longer: copied over the old bytes.
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "k", "short"), slot);
    EXPECT_EQ(BLIBCSzHashGetValue(h.p, "k"), first);
    EXPECT_STREQ(first, "short");
    EXPECT_EQ(h.p->cbPoolFree, freeAfterFirst);

    // Overlapping source: a tail of the value itself.
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "k", BLIBCSzHashGetValue(h.p, "k") + 2), slot);
    EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "k"), "ort");

    // Longer: new pool bytes.
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "k", "a much longer value"), slot);
    EXPECT_NE(BLIBCSzHashGetValue(h.p, "k"), first);
    EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "k"), "a much longer value");
    EXPECT_EQ(h.p->cbPoolFree, freeAfterFirst - 20);
    EXPECT_EQ(h.p->nItem, 1);
}

TEST(SzHash, RemovedMarkersKeepProbeChains) {
    HashOwner h(BLIBCSzHashAlloc(0));
    ASSERT_EQ(BLIBCSzHashSetValue(&h.p, "abcdefgh", "A"), 10);
    ASSERT_EQ(BLIBCSzHashSetValue(&h.p, "efghabcd", "B"), 11);
    const char *removed = BLIBCSzHashRemoveKey(h.p, "abcdefgh");
    EXPECT_STREQ(removed, "A");
    EXPECT_EQ(h.p->nItem, 1);
    EXPECT_EQ(h.p->rgSlot[10].szKey, nullptr);
    EXPECT_EQ(h.p->rgSlot[10].szValue, removed);
    EXPECT_EQ(BLIBCSzHashGetValue(h.p, "abcdefgh"), nullptr);
    EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "efghabcd"), "B");
    EXPECT_EQ(BLIBCSzHashRemoveKey(h.p, "abcdefgh"), nullptr);

    // Only free slots after the key's own slot are remembered: the marker
    // on slot 10 stays, the key goes to the first empty slot after B.
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "abcdefgh", "A2"), 12);
    EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "abcdefgh"), "A2");
    // A live key behind a marker is found, not duplicated.
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "efghabcd", "B2"), 11);
    EXPECT_EQ(h.p->nItem, 2);
    // A marker after the key's own slot is taken back.
    ASSERT_NE(BLIBCSzHashRemoveKey(h.p, "efghabcd"), nullptr);
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "efghabcd", "B3"), 11);
    EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "abcdefgh"), "A2");
    EXPECT_EQ(h.p->nItem, 2);
}

TEST(SzHash, AMarkerOnTheKeysOwnSlotTakesItWhenNothingElseIsFree) {
    // Five slots; one-letter keys sit on their byte value modulo 5.
    HashOwner h(BLIBCSzHashAllocEx(5, 0));
    for (const char *k : {"a", "b", "c", "d"}) ASSERT_GE(BLIBCSzHashSetValue(&h.p, k, k), 0) << k;
    ASSERT_EQ(h.p->nSlot, 5);
    ASSERT_NE(BLIBCSzHashRemoveKey(h.p, "a"), nullptr);  // marker on slot 2
    ASSERT_EQ(BLIBCSzHashSetValue(&h.p, "e", "e"), 1);    // the last empty slot
    // "f" belongs on slot 2: every other slot is live, the marker is the
    // only room, and the table grows once the key has a slot.
    EXPECT_GE(BLIBCSzHashSetValue(&h.p, "f", "f"), 0);
    EXPECT_EQ(h.p->nSlot, 15);
    for (const char *k : {"b", "c", "d", "e", "f"}) EXPECT_STREQ(BLIBCSzHashGetValue(h.p, k), k) << k;
    EXPECT_EQ(BLIBCSzHashGetValue(h.p, "a"), nullptr);
}

TEST(SzHash, EnumKeysInSlotOrder) {
    HashOwner h(BLIBCSzHashAlloc(0));
    for (const char *k : {"key7", "a", "ab", "ba"}) ASSERT_GE(BLIBCSzHashSetValue(&h.p, k, "x"), 0);
    EXPECT_EQ(BLIBCSzHashEnumKey(h.p, nullptr), 4);
    SzList *keys = BLIBCSzListAlloc(0);
    ASSERT_GE(BLIBCSzListPush(&keys, "before"), 0);
    EXPECT_EQ(BLIBCSzHashEnumKey(h.p, &keys), 4);
    std::vector<std::string> got;
    for (int i = 0; i < keys->nItem; ++i) got.emplace_back(BLIBCSzListGet(keys, i));
    EXPECT_EQ(got, (std::vector<std::string>{"before", "a", "ba", "ab", "key7"}));
    BLIBCSzListFree(keys);

    HashOwner empty(BLIBCSzHashAlloc(0));
    EXPECT_EQ(BLIBCSzHashEnumKey(empty.p, nullptr), 0);
    EXPECT_EQ(BLIBCSzHashEnumKey(nullptr, nullptr), -1);
}

TEST(SzHash, KeysAndValuesFromTheSameTableSurviveARebuild) {
    HashOwner h(BLIBCSzHashAlloc(0));
    for (int i = 0; i < 24; ++i) {
        const std::string key = "k" + std::to_string(i);
        ASSERT_GE(BLIBCSzHashSetValue(&h.p, key.c_str(), ("v" + key).c_str()), 0);
    }
    ASSERT_EQ(h.p->nSlot, 31);
    // The 25th key rebuilds the table while its key and value still point
    // into the old block.
    const char *key = BLIBCSzHashGetValue(h.p, "k5");
    const char *value = BLIBCSzHashGetValue(h.p, "k6");
    ASSERT_GE(BLIBCSzHashSetValue(&h.p, key, value), 0);
    EXPECT_EQ(h.p->nSlot, 119);
    EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "vk5"), "vk6");
}

TEST(SzHash, TinyShapesStillHoldEveryKey) {
    for (int nSlot : {0, 1, 2, 4}) {
        HashOwner h(BLIBCSzHashAllocEx(nSlot, 0));
        ASSERT_NE(h.p, nullptr) << nSlot;
        for (int i = 0; i < 100; ++i) {
            const std::string key = "key" + std::to_string(i);
            ASSERT_GE(BLIBCSzHashSetValue(&h.p, key.c_str(), key.c_str()), 0) << nSlot << " " << key;
        }
        EXPECT_EQ(h.p->nItem, 100);
        EXPECT_STREQ(BLIBCSzHashGetValue(h.p, "key99"), "key99");
    }
    EXPECT_EQ(BLIBCSzHashAllocEx(31, -1), nullptr);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST(SzHash, NullArguments) {
    HashOwner h(BLIBCSzHashAlloc(0));
    SzHash *none = nullptr;
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BLIBCSzHashSetValue(nullptr, "k", "v"), -1);
    EXPECT_EQ(BLIBCSzHashSetValue(&none, "k", "v"), -1);
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, nullptr, "v"), -1);
    EXPECT_EQ(BLIBCSzHashSetValue(&h.p, "k", nullptr), -1);
    EXPECT_EQ(BLIBCSzHashGetValue(nullptr, "k"), nullptr);
    EXPECT_EQ(BLIBCSzHashGetValue(h.p, nullptr), nullptr);
    EXPECT_EQ(BLIBCSzHashRemoveKey(h.p, "absent"), nullptr);
    EXPECT_EQ(BLIBCErrGet(), 0);
    BLIBCSzHashFree(nullptr);
}
