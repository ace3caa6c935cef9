#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../support/test_util.h"
#include "core/error.h"
#include "core/list.h"

namespace {

using Strings = std::vector<std::string>;
using bren::test::Items;
using bren::test::ListOwner;

void PushAll(SzList **pp, const Strings &items) {
    for (const auto &s : items) ASSERT_GE(BLIBCSzListPush(pp, s.c_str()), 0);
}

const char *BlockEnd(const SzList *pList) { return reinterpret_cast<const char *>(pList) + pList->cbAlloc; }

}  // namespace

TEST(SzList, NewBlockLayout) {
    ListOwner l(100);
    ASSERT_NE(l.p, nullptr);
    EXPECT_EQ(l.p->cbAlloc, 512);
    EXPECT_EQ(l.p->cbFree, 480);
    EXPECT_EQ(l.p->nItem, 0);
    EXPECT_EQ(l.p->order, 0);
    EXPECT_EQ(l.p->pStrTop, BlockEnd(l.p));
    EXPECT_EQ(l.p->pEmpty, BlockEnd(l.p) - 1);

    ListOwner big(2000);
    EXPECT_EQ(big.p->cbAlloc, 2000);
    EXPECT_EQ(big.p->cbFree, 2000 - 32);
}

TEST(SzList, InsertPastTheEndFillsGapSlots) {
    ListOwner l;
    ASSERT_EQ(BLIBCSzListInsert(&l.p, 5, "x"), 5);
    EXPECT_EQ(l.p->nItem, 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l.p->rgszItem[i], l.p->pEmpty);
        EXPECT_STREQ(BLIBCSzListGet(l.p, i), "");
    }
    EXPECT_STREQ(BLIBCSzListGet(l.p, 5), "x");
    // The first string ends at the block's last byte: its zero is pEmpty.
    EXPECT_EQ(l.p->rgszItem[5] + 1, l.p->pEmpty);
    EXPECT_EQ(l.p->cbFree, 480 - (2 + 8 * 5 + 8));

    // Inserting inside the list shifts the later slots up.
    ASSERT_EQ(BLIBCSzListInsert(&l.p, 1, "y"), 1);
    EXPECT_EQ(Items(l.p), (Strings{"", "y", "", "", "", "", "x"}));
    ASSERT_EQ(BLIBCSzListInsertFirst(&l.p, "z"), 0);
    EXPECT_STREQ(BLIBCSzListGet(l.p, 0), "z");
}

TEST(SzList, FarIndexIsRefusedWithoutWritingPastTheBlock) {
    ListOwner l;
    ASSERT_GE(BLIBCSzListPush(&l.p, "keep"), 0);
    SzList *before = l.p;
    // 8 bytes per gap slot wraps a 32-bit size; it must not pass for small.
    EXPECT_EQ(BLIBCSzListInsert(&l.p, INT_MAX - 1, "x"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0200);
    EXPECT_EQ(l.p, before);
    EXPECT_EQ(Items(l.p), (Strings{"keep"}));
}

TEST(SzList, GrowthDoublesAndKeepsEveryString) {
    ListOwner l;
    Strings pushed;
    SzList *first = l.p;
    for (int i = 0; l.p->cbAlloc == 512; ++i) {
        pushed.push_back("item-" + std::to_string(i));
        ASSERT_EQ(BLIBCSzListPush(&l.p, pushed.back().c_str()), i);
    }
    EXPECT_NE(l.p, first);
    EXPECT_EQ(l.p->cbAlloc, 1024);
    EXPECT_EQ(Items(l.p), pushed);
    int used = 0;
    for (const auto &s : pushed) used += static_cast<int>(s.size()) + 1 + 8;
    EXPECT_EQ(l.p->cbFree, 1024 - 32 - used);
    EXPECT_EQ(l.p->pEmpty, BlockEnd(l.p) - 1);
    EXPECT_EQ(*l.p->pEmpty, '\0');

    // A string taken from the list itself survives the block moving.
    ListOwner m;
    ASSERT_GE(BLIBCSzListPush(&m.p, std::string(200, 'a').c_str()), 0);
    ASSERT_GE(BLIBCSzListPush(&m.p, std::string(200, 'b').c_str()), 0);
    ASSERT_GE(BLIBCSzListPush(&m.p, BLIBCSzListGet(m.p, 0)), 0);
    EXPECT_EQ(m.p->cbAlloc, 1024);
    EXPECT_EQ(Items(m.p), (Strings{std::string(200, 'a'), std::string(200, 'b'), std::string(200, 'a')}));
}

TEST(SzList, ExpandRepacksOnlyLiveStrings) {
    ListOwner l;
    PushAll(&l.p, {"aaaa", "bbbb", "cccc"});
    ASSERT_GE(BLIBCSzListInsert(&l.p, 5, "d"), 0);
    const char *removed = BLIBCSzListRemove(l.p, 1);
    // The removed string stays readable until the next insertion.
    EXPECT_STREQ(removed, "bbbb");
    EXPECT_EQ(l.p->cbFree, 480 - 3 * 13 - (2 + 8 * 2 + 8) + 8);

    SzList *big = BLIBCSzListExpand(l.p);
    ASSERT_NE(big, nullptr);
    l.p = big;
    EXPECT_EQ(big->cbAlloc, 1024);
    EXPECT_EQ(Items(big), (Strings{"aaaa", "cccc", "", "", "d"}));
    EXPECT_EQ(big->rgszItem[2], big->pEmpty);
    // Gap slots cost 8 bytes, live strings their length + 1 + 8.
    EXPECT_EQ(big->cbFree, 1024 - 32 - 2 * 13 - 2 * 8 - 10);
}

TEST(SzList, OrderedListsFindTheirPlace) {
    struct Case {
        int order;
        Strings pushed;
        Strings sorted;
    };
    const Case cases[] = {
        {1, {"cherry", "banana", "apple"}, {"apple", "banana", "cherry"}},
        {1, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
        {16, {"cherry", "Banana", "apple"}, {"apple", "Banana", "cherry"}},
        {16, {"\xC3\xA9t\xC3\xA9", "Zoo", "eta"}, {"eta", "\xC3\xA9t\xC3\xA9", "Zoo"}},
    };
    for (const auto &c : cases) {
        ListOwner l;
        BLIBCSzListSort(l.p, c.order);
        for (const auto &s : c.pushed) ASSERT_GE(BLIBCSzListInsert(&l.p, 7, s.c_str()), 0);
        EXPECT_EQ(Items(l.p), c.sorted) << "order " << c.order;
    }

    ListOwner cs;
    BLIBCSzListSort(cs.p, 16);
    PushAll(&cs.p, {"xyz", "ABC", "mno"});
    EXPECT_EQ(BLIBCSzListCaseFind(cs.p, "abc"), 0);
    EXPECT_EQ(BLIBCSzListCaseFind(cs.p, "MNO"), 1);
    EXPECT_EQ(BLIBCSzListCaseFind(cs.p, "abd"), -1);
    EXPECT_EQ(BLIBCSzListFind(cs.p, "ABC"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);

    ListOwner bs;
    BLIBCSzListSort(bs.p, 1);
    PushAll(&bs.p, {"b", "a", "c"});
    EXPECT_EQ(BLIBCSzListFind(bs.p, "c"), 2);
    EXPECT_EQ(BLIBCSzListFind(bs.p, "d"), -1);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BLIBCSzListCaseFind(bs.p, "A"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST(SzList, UnorderedFindSkipsGapsAndIgnoresCaseOnRequest) {
    ListOwner l;
    ASSERT_GE(BLIBCSzListInsert(&l.p, 2, "Stra\xC3\x9F" "e"), 0);
    PushAll(&l.p, {"abc", "ABC"});
    EXPECT_EQ(BLIBCSzListFind(l.p, "ABC"), 4);
    EXPECT_EQ(BLIBCSzListFind(l.p, "abc"), 3);
    EXPECT_EQ(BLIBCSzListFind(l.p, ""), -1);
    EXPECT_EQ(BLIBCSzListCaseFind(l.p, "aBc"), 3);
    EXPECT_EQ(BLIBCSzListCaseFind(l.p, "STRASSE"), 2);
    EXPECT_EQ(BLIBCSzListFind(nullptr, "x"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST(SzList, RemoveAndClear) {
    ListOwner l;
    PushAll(&l.p, {"a", "b", "c", "d"});
    EXPECT_STREQ(BLIBCSzListRemoveFirst(l.p), "a");
    EXPECT_STREQ(BLIBCSzListRemoveLast(l.p), "d");
    EXPECT_STREQ(BLIBCSzListRemove(l.p, 1), "c");
    EXPECT_EQ(Items(l.p), (Strings{"b"}));
    EXPECT_EQ(BLIBCSzListRemove(l.p, 1), nullptr);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCSzListGet(l.p, -1), nullptr);
    EXPECT_EQ(BLIBCSzListGet(l.p, 1), nullptr);

    BLIBCSzListSort(l.p, 1);
    BLIBCSzListClear(l.p);
    EXPECT_EQ(l.p->nItem, 0);
    EXPECT_EQ(l.p->cbFree, 480);
    EXPECT_EQ(l.p->pStrTop, BlockEnd(l.p));
    EXPECT_EQ(l.p->order, 1);
    EXPECT_EQ(BLIBCSzListRemoveFirst(l.p), nullptr);
    EXPECT_EQ(BLIBCSzListRemoveLast(l.p), nullptr);
    BLIBCSzListClear(nullptr);
}

TEST(SzList, Dump2StrAtExactSizes) {
    struct Case {
        Strings items;
        const char *sep;
        int cb;
        int result;
        const char *text;
    };
    const Case cases[] = {
        {{"a", "bb", "c"}, ", ", 9, 8, "a, bb, c"},
        {{"a", "bb", "c"}, ", ", 8, -1, "a, bb"},
        {{"a", "bb", "c"}, "", 5, 4, "abbc"},
        {{"a", "bb", "c"}, "", 4, -1, "abb"},
        {{"abc"}, ",", 3, -1, ""},
        {{}, ",", 1, 0, ""},
    };
    for (const auto &c : cases) {
        ListOwner l;
        PushAll(&l.p, c.items);
        std::string buf(static_cast<size_t>(c.cb), 'X');
        EXPECT_EQ(BLIBCSzListDump2Str(l.p, c.sep, buf.data(), c.cb), c.result) << c.text;
        EXPECT_STREQ(buf.c_str(), c.text);
        if (c.result < 0) {
            EXPECT_EQ(BLIBCErrGet(), 0xBF00);
        }
    }
    ListOwner l;
    char buf[4];
    EXPECT_EQ(BLIBCSzListDump2Str(l.p, ",", buf, 0), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCSzListDump2Str(l.p, nullptr, buf, 4), -1);
}

TEST(SzList, SortDropsGapsAndOnlySortsUnorderedLists) {
    ListOwner l;
    PushAll(&l.p, {"pear", "apple"});
    ASSERT_GE(BLIBCSzListInsert(&l.p, 4, "fig"), 0);
    BLIBCSzListSort(l.p, 1);
    EXPECT_EQ(Items(l.p), (Strings{"apple", "fig", "pear"}));
    EXPECT_EQ(l.p->order, 1);

    // An ordered list only takes the new order value.
    BLIBCSzListSort(l.p, 16);
    EXPECT_EQ(l.p->order, 16);
    EXPECT_EQ(Items(l.p), (Strings{"apple", "fig", "pear"}));

    ListOwner c;
    PushAll(&c.p, {"b", "C", "a", "B"});
    BLIBCSzListSort(c.p, 16);
    Strings got = Items(c.p);
    EXPECT_EQ(got[0], "a");
    EXPECT_EQ(got[3], "C");

    ListOwner g;
    ASSERT_GE(BLIBCSzListInsert(&g.p, 3, "x"), 0);
    const int freeBefore = g.p->cbFree;
    BLIBCSzListCompact(g.p);
    EXPECT_EQ(Items(g.p), (Strings{"x"}));
    EXPECT_EQ(g.p->cbFree, freeBefore + 24);
    BLIBCSzListSort(nullptr, 1);
}

TEST(SzList, OrMergesByOrderKind) {
    struct Case {
        const char *name;
        int dstOrder;
        Strings dst;
        int srcOrder;
        Strings src;
        int flags;
        Strings result;
        int resultOrder;
    };
    const Case cases[] = {
        {"both unordered", 0, {"b", "a"}, 0, {"c", "a", "c", "d"}, 0, {"b", "a", "c", "d"}, 0},
        {"both unordered, new list", 0, {"b", "a"}, 0, {"a", "e"}, 0x1000, {"b", "a", "e"}, 0},
        {"source ordered", 0, {"z", "b", "y"}, 1, {"a", "b", "c"}, 0, {"z", "y", "a", "b", "c"}, 0},
        {"source ordered, new list", 0, {"z", "b", "y"}, 1, {"a", "b", "c"}, 0x1000, {"a", "b", "c", "z", "y"}, 0},
        {"source case-ordered", 0, {"B", "q"}, 16, {"a", "b"}, 0, {"q", "a", "b"}, 0},
        {"destination ordered", 1, {"b", "d"}, 0, {"e", "a", "b", "a"}, 0, {"a", "b", "d", "e"}, 1},
        {"destination case-ordered", 16, {"B", "d"}, 0, {"b", "A"}, 0, {"A", "B", "d"}, 16},
        {"both ordered", 1, {"a", "c", "e"}, 1, {"b", "c", "f"}, 0, {"a", "b", "c", "e", "f"}, 1},
        {"both case-ordered", 16, {"A", "c"}, 16, {"a", "B", "C"}, 0x1000, {"A", "B", "c"}, 16},
        {"both case-ordered, in place", 16, {"A", "c"}, 16, {"a", "B", "C"}, 0, {"A", "B", "c"}, 16},
    };
    for (const auto &c : cases) {
        ListOwner dst;
        ListOwner src;
        BLIBCSzListSort(dst.p, c.dstOrder);
        BLIBCSzListSort(src.p, c.srcOrder);
        PushAll(&dst.p, c.dst);
        PushAll(&src.p, c.src);
        const Strings dstBefore = Items(dst.p);
        const SzList *blockBefore = dst.p;
        SzList *res = BLIBCSzListOr(&dst.p, src.p, c.flags);
        ASSERT_NE(res, nullptr) << c.name;
        EXPECT_EQ(Items(res), c.result) << c.name;
        EXPECT_EQ(res->order, c.resultOrder) << c.name;
        if (c.flags & 0x1000) {
            EXPECT_NE(res, dst.p) << c.name;
            EXPECT_EQ(Items(dst.p), dstBefore) << c.name;
            BLIBCSzListFree(res);
        } else {
            EXPECT_EQ(res, dst.p) << c.name;
            EXPECT_EQ(res, blockBefore) << c.name << ": a block with room is extended where it is";
        }
    }

    ListOwner a;
    ListOwner b;
    BLIBCSzListSort(a.p, 1);
    BLIBCSzListSort(b.p, 16);
    PushAll(&a.p, {"x"});
    EXPECT_EQ(BLIBCSzListOr(&a.p, b.p, 0), nullptr);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(Items(a.p), (Strings{"x"}));
    EXPECT_EQ(BLIBCSzListOr(nullptr, b.p, 0), nullptr);
    EXPECT_EQ(BLIBCSzListOr(&a.p, nullptr, 0), nullptr);
}

TEST(SzList, OrInPlaceGrowsWhenFullAndFailsWithoutLosingStrings) {
    // Gap slots are dropped; a union that does not fit doubles the block
    // and the caller's pointer follows it.
    ListOwner dst;
    ASSERT_GE(BLIBCSzListInsert(&dst.p, 2, "kept"), 0);
    ListOwner src;
    Strings added;
    for (int i = 0; i < 40; ++i) added.push_back("string number " + std::to_string(i));
    PushAll(&src.p, added);
    const SzList *blockBefore = dst.p;
    SzList *res = BLIBCSzListOr(&dst.p, src.p, 0);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res, dst.p);
    EXPECT_NE(res, blockBefore);
    added.insert(added.begin(), "kept");
    EXPECT_EQ(Items(res), added);

    // A case comparison that fails midway fails the merge of two
    // case-ordered lists and leaves the destination's strings in order.
    ListOwner a;
    ListOwner b;
    BLIBCSzListSort(a.p, 16);
    BLIBCSzListSort(b.p, 16);
    PushAll(&a.p, {"a", "\xff"});
    PushAll(&b.p, {"b"});
    const Strings before = Items(a.p);
    EXPECT_EQ(BLIBCSzListOr(&a.p, b.p, 0), nullptr);
    EXPECT_EQ(Items(a.p), before);
    EXPECT_EQ(a.p->order, 16);
}

TEST(SzList, BadArguments) {
    ListOwner l;
    SzList *none = nullptr;
    EXPECT_EQ(BLIBCSzListInsert(&l.p, -1, "x"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCSzListInsert(&l.p, 0, nullptr), -1);
    EXPECT_EQ(BLIBCSzListInsert(&none, 0, "x"), -1);
    EXPECT_EQ(BLIBCSzListPush(nullptr, "x"), -1);
    EXPECT_EQ(BLIBCSzListInsertFirst(&l.p, nullptr), -1);
    EXPECT_EQ(l.p->nItem, 0);
    BLIBCSzListFree(nullptr);
}
