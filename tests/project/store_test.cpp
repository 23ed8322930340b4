#include "project/cat.h"

#include "platform/dos.h"
#include "platform/exec.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<TextNode *> Nodes(twCat &cat) {
    std::vector<TextNode *> out;
    for (Node *n = GetHead(&cat.entries); n; n = GetSucc(n)) out.push_back(AsTextNode(n));
    return out;
}

// The answers of the plain list walk the index must agree with.
TextNode *WalkId(twCat &cat, ULONG id) {
    for (TextNode *n : Nodes(cat))
        if (n->id == id) return n;
    return nullptr;
}

TextNode *WalkLabel(twCat &cat, const char *label) {
    for (TextNode *n : Nodes(cat))
        if (std::strcmp(n->label, label) == 0) return n;
    for (TextNode *n : Nodes(cat))
        if (Stricmp(n->label, label) == 0) return n;
    return nullptr;
}

ULONG WalkMaxId(twCat &cat) {
    ULONG max = 0;
    for (TextNode *n : Nodes(cat))
        if (n->id > max) max = n->id;
    return max;
}

TEST(Store, CreateEntryNumbersAfterTheHighestId) {
    twCat cat;
    EXPECT_EQ(cat.maxId(), 0u);
    TextNode *first = cat.createEntry();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1u);
    EXPECT_STREQ(first->label, "");
    EXPECT_STREQ(first->text, "");
    EXPECT_STREQ(first->translation, "");

    cat.clearAll();
    cat.CreateEntry(5, 0, 0, "A", "", "");
    cat.CreateEntry(41, 0, 0, "B", "", "");
    EXPECT_EQ(cat.createEntry()->id, 42u);

    // Unsigned comparison: the top ID is the highest.
    cat.CreateEntry(0xFFFFFFFFu, 0, 0, "C", "", "");
    EXPECT_EQ(cat.maxId(), 0xFFFFFFFFu);
    // Deleting the highest finds the next one down.
    cat.deleteEntry(cat.getNodeFromID(0xFFFFFFFFu));
    EXPECT_EQ(cat.maxId(), 42u);
    EXPECT_EQ(cat.entryCount(), 3u);
}

// A text that outgrows its buffer gets one of its own, through every way
// in: the editor's form (its line feeds escaped however long the text is),
// and a reader's store. Each step keeps the whole text.
void ExpectEmptied(const CatEntry &e) {
    EXPECT_EQ(e.id, 0u);
    EXPECT_STREQ(e.label, "");
    EXPECT_EQ(e.minLen, 0);
    EXPECT_EQ(e.maxLen, 0);
    EXPECT_STREQ(e.text, "");
    EXPECT_STREQ(e.translation, "");
}

TEST(Store, TextsGrowPastTheirBuffers) {
    twCat cat;
    TextNode *node = cat.CreateEntry(1, 0, 0, "MSG", "short", "kurz");
    ASSERT_NE(node, nullptr);
    char *const inBlock = node->translation;

    std::string typed = std::string(1500, 'a') + "\nzweite \"Zeile\"";
    CatEntry record = *cat.getNodeData(node, true);
    record.translation = typed.c_str();
    record.text = (std::string(3000, 't') + "\n").c_str();
    cat.setNodeData(node, &record);
    EXPECT_EQ(std::string(node->translation), std::string(1500, 'a') + "\\nzweite \\\"Zeile\\\"");
    EXPECT_EQ(std::string(node->text), std::string(3000, 't') + "\\n");
    EXPECT_NE(node->translation, inBlock);
    const CatEntry *shown = cat.getNodeData(node, true);
    EXPECT_EQ(std::string(shown->text), std::string(3000, 't') + "\\n");
    EXPECT_EQ(std::string(shown->translation), std::string(1500, 'a') + "\\nzweite \"Zeile\"");

    // Growing again, and shrinking, keeps the text whole each time.
    std::string longer(80000, 'b');
    ASSERT_TRUE(cat.storeTranslation(node, longer.c_str()));
    EXPECT_EQ(std::string(node->translation), longer);
    ASSERT_TRUE(cat.storeTranslation(node, "klein"));
    EXPECT_STREQ(node->translation, "klein");
    cat.deleteEntry(node);  // every block it took goes (the leak check of the sanitizer build)
}

TEST(Store, NodeIsOneBlockWithBuffersOfAtLeastTextBuffer) {
    twCat cat;
    std::string ten(10, 'x'), twoThousand(2000, 'y');
    TextNode *small = cat.CreateEntry(1, 0, 300, "SMALL", ten.c_str(), "");
    TextNode *big = cat.CreateEntry(2, 0, 0, "BIG", twoThousand.c_str(), twoThousand.c_str());
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);

    EXPECT_EQ(small->textSize, 1004);
    EXPECT_EQ(small->translationSize, 1004);
    EXPECT_EQ(small->maxLen, 300);  // 16 bits wide, not a byte
    EXPECT_EQ(small->text, reinterpret_cast<char *>(small + 1));
    EXPECT_EQ(small->translation, small->text + small->textSize);

    EXPECT_EQ(big->textSize, 2001);
    EXPECT_EQ(big->translationSize, 2001);
    EXPECT_EQ(std::string(big->text), twoThousand);
    CatEntry *e = cat.getData(2, false);
    EXPECT_EQ(std::string(e->text), twoThousand);
    EXPECT_EQ(std::string(e->translation), twoThousand);

    // Texts are kept whole up to TEXT_MAX_CHARS, well past 64 KiB; only a
    // longer one is cut.
    std::string huge(70000, 'z');
    TextNode *h = cat.CreateEntry(3, 0, 0, "HUGE", huge.c_str(), "");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->textSize, 70001u);
    EXPECT_EQ(std::string(h->text), huge);
    std::string over(TEXT_MAX_CHARS + 5, 'o');
    TextNode *o = cat.CreateEntry(5, 0, 0, "OVER", over.c_str(), "");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(std::strlen(o->text), TEXT_MAX_CHARS);

    // Labels are kept whole up to LABEL_MAX_CHARS; the readers refuse longer ones.
    std::string longLabel(LABEL_MAX_CHARS, 'L');
    EXPECT_EQ(cat.CreateEntry(4, 0, 0, longLabel.c_str(), "", "")->label, longLabel);
}

TEST(Store, NoMemoryGivesNullAndLeavesTheListAlone) {
    twCat cat;
    cat.CreateEntry(1, 0, 0, "A", "", "");
    SetAllocFailHook([](std::size_t) { return true; });
    TextNode *n = cat.CreateEntry(2, 0, 0, "B", "", "");
    SetAllocFailHook(nullptr);
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(cat.entryCount(), 1u);
    EXPECT_EQ(Nodes(cat).size(), 1u);
    EXPECT_EQ(cat.getNodeFromLabel("B"), nullptr);
}

TEST(Store, SharedIdsActOnTheFirstInListOrder) {
    twCat cat;
    TextNode *first = cat.CreateEntry(7, 0, 0, "FIRST", "one", "");
    TextNode *second = cat.CreateEntry(7, 0, 0, "SECOND", "two", "");
    EXPECT_EQ(cat.getNodeFromID(7), first);
    EXPECT_STREQ(cat.getData(7, false)->label, "FIRST");

    CatEntry record = *cat.getData(7, false);
    record.translation = "eins";
    cat.setData(&record);
    EXPECT_STREQ(first->translation, "eins");
    EXPECT_STREQ(second->translation, "");

    // With the first gone, the second answers.
    cat.deleteEntry(first);
    EXPECT_EQ(cat.getNodeFromID(7), second);
}

TEST(Store, ByEntryFormsActOnTheGivenEntryAndKeepTheIndex) {
    twCat cat;
    TextNode *first = cat.CreateEntry(7, 0, 0, "FIRST", "one", "");
    TextNode *second = cat.CreateEntry(7, 1, 9, "SECOND", "Say \\\"two\\\"", "");

    CatEntry record = *cat.getNodeData(second, true);
    EXPECT_EQ(record.id, 7u);
    EXPECT_STREQ(record.label, "SECOND");
    EXPECT_EQ(record.minLen, 1);
    EXPECT_EQ(record.maxLen, 9);
    EXPECT_STREQ(record.text, "Say \"two\"");
    record.translation = "Sag \"zwei\"";
    cat.setNodeData(second, &record);
    EXPECT_STREQ(second->translation, "Sag \\\"zwei\\\"");
    EXPECT_STREQ(first->translation, "");
    EXPECT_STREQ(cat.getNodeData(second, false)->translation, "Sag \\\"zwei\\\"");

    // A record with another ID and label moves the entry in the index.
    record.id = 8;
    Strlcpy(record.label, "MOVED", sizeof(record.label));
    cat.setNodeData(second, &record);
    EXPECT_EQ(cat.getNodeFromID(8), second);
    EXPECT_EQ(cat.getNodeFromLabel("moved"), second);
    EXPECT_EQ(cat.getNodeFromLabel("SECOND"), nullptr);
    EXPECT_EQ(cat.getNodeFromID(7), first);
    EXPECT_EQ(cat.maxId(), 8u);

    // Without an entry: the emptied record, nothing stored, nothing printed.
    tw::test::CaptureFd out(1);
    CatEntry *e = cat.getNodeData(nullptr, true);
    cat.setNodeData(nullptr, &record);
    cat.setNodeData(first, nullptr);
    EXPECT_EQ(out.finish(), "");
    ExpectEmptied(*e);
    EXPECT_STREQ(first->label, "FIRST");
}

TEST(Store, LabelsMatchExactlyFirstThenWithoutCase) {
    twCat cat;
    TextNode *ok = cat.CreateEntry(1, 0, 0, "MSG_OK", "", "");
    EXPECT_EQ(cat.getNodeFromLabel("msg_ok"), ok);
    EXPECT_EQ(cat.getNodeFromLabel("MSG_OK"), ok);
    EXPECT_EQ(cat.getNodeFromLabel("MSG_O"), nullptr);
    EXPECT_EQ(cat.getNodeFromLabel(nullptr), nullptr);

    // Two labels differing in case only stay two messages.
    TextNode *sm = cat.CreateEntry(2, 0, 0, "MSG_SwSm", "", "");
    TextNode *sM = cat.CreateEntry(3, 0, 0, "MSG_SwSM", "", "");
    EXPECT_EQ(cat.getNodeFromLabel("MSG_SwSm"), sm);
    EXPECT_EQ(cat.getNodeFromLabel("MSG_SwSM"), sM);
    EXPECT_EQ(cat.getNodeFromLabel("msg_swsm"), sm);  // no exact one: first without case

    // Latin-1 letters fold too.
    TextNode *umlaut = cat.CreateEntry(4, 0, 0, "\xC4PFEL", "", "");
    EXPECT_EQ(cat.getNodeFromLabel("\xE4pfel"), umlaut);

    // A rename moves the entry in the index.
    cat.setNodeLabel(sm, "MSG_Other");
    EXPECT_EQ(cat.getNodeFromLabel("MSG_SwSm"), sM);
    EXPECT_EQ(cat.getNodeFromLabel("msg_other"), sm);
}

TEST(Store, GetDataAndSetDataConvertOnlyQuotes) {
    twCat cat;
    cat.CreateEntry(9, 2, 40, "MSG_Q", "Say \\\"hi\\\"\\n", "Sag \\\"hallo\\\"");
    CatEntry *e = cat.getData(9, true);
    EXPECT_EQ(e->id, 9u);
    EXPECT_STREQ(e->label, "MSG_Q");
    EXPECT_EQ(e->minLen, 2);
    EXPECT_EQ(e->maxLen, 40);
    EXPECT_STREQ(e->text, "Say \"hi\"\\n");
    EXPECT_STREQ(e->translation, "Sag \"hallo\"");

    CatEntry record = *e;
    Strlcpy(record.label, "MSG_QUOTE", sizeof(record.label));
    record.maxLen = 300;
    cat.setData(&record);
    TextNode *n = cat.getNodeFromID(9);
    EXPECT_STREQ(n->text, "Say \\\"hi\\\"\\n");
    EXPECT_STREQ(n->translation, "Sag \\\"hallo\\\"");
    EXPECT_EQ(n->maxLen, 300);
    EXPECT_EQ(cat.getNodeFromLabel("MSG_QUOTE"), n);
    EXPECT_EQ(cat.getNodeFromLabel("MSG_Q"), nullptr);

    EXPECT_STREQ(cat.getData(9, false)->text, "Say \\\"hi\\\"\\n");
}

// The editor may hand back a line end or a final backslash that the escaped
// form has no place for; they are stored as their escapes.
TEST(Store, SetDataStoresTypedLineEndsAndFinalBackslashesEscaped) {
    struct Row {
        std::string edited, stored;
    };
    const Row rows[] = {
        {"one\ntwo\n", "one\\ntwo\\n"},
        {"joined \\\nline", "joined \\\nline"},  // a continued line stays
        {"C:\\\\\nD:", "C:\\\\\\nD:"},  // an escaped backslash, then a line break
        {"C:\\", "C:\\\\"},  // a final backslash
        {"C:\\\\", "C:\\\\"},  // an escaped one stays
        {"\"q\"\n", "\\\"q\\\"\\n"},
        // Long texts are converted whole.
        {std::string(1002, 'x') + "\n", std::string(1002, 'x') + "\\n"},
        {std::string(3000, 'x') + "\\", std::string(3000, 'x') + "\\\\"},
        // At the longest text: an escape goes whole or not at all.
        {std::string(TEXT_MAX_CHARS - 1, 'x') + "\n", std::string(TEXT_MAX_CHARS - 1, 'x')},
        {std::string(TEXT_MAX_CHARS - 2, 'x') + "\\", std::string(TEXT_MAX_CHARS - 2, 'x') + "\\\\"},
        {std::string(TEXT_MAX_CHARS - 1, 'x') + "\\", std::string(TEXT_MAX_CHARS - 1, 'x')},
        {std::string(TEXT_MAX_CHARS - 3, 'x') + "\n\\n", std::string(TEXT_MAX_CHARS - 3, 'x') + "\\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.edited);
        twCat cat;
        cat.CreateEntry(1, 0, 0, "A", "", "");
        CatEntry record = *cat.getData(1, true);
        record.text = r.edited.c_str();
        record.translation = r.edited.c_str();
        cat.setData(&record);
        EXPECT_EQ(cat.getNodeFromID(1)->text, r.stored);
        EXPECT_EQ(cat.getNodeFromID(1)->translation, r.stored);
    }
}

TEST(Store, UnknownIdsPrintTheirConsoleLine) {
    SetConsoleUtf8(false);
    twCat cat;
    TextNode *n = cat.CreateEntry(1, 3, 4, "A", "text", "trans");

    tw::test::CaptureFd out(1);
    CatEntry *e = cat.getData(77, true);
    CatEntry record{};
    record.id = 78;
    Strlcpy(record.label, "B", sizeof(record.label));
    cat.setData(&record);
    EXPECT_EQ(out.finish(), "ERROR: id 77 data not found to get !\nERROR: id 78 data not found to set !\n");

    ExpectEmptied(*e);
    EXPECT_STREQ(n->label, "A");
    EXPECT_STREQ(n->translation, "trans");
}

TEST(Store, HeaderFieldsAreCutAndClearAllKeepsNameAndPath) {
    twCat cat;
    cat.setName(std::string(40, 'n').c_str());
    cat.setPath(std::string(200, 'p').c_str());
    cat.setDaten(std::string(100, 'v').c_str(), std::string(40, 'l').c_str(), std::string(40, 'c').c_str());
    EXPECT_EQ(std::strlen(cat.name), 29u);
    EXPECT_EQ(std::strlen(cat.path), 119u);
    EXPECT_EQ(std::strlen(cat.versionString), 80u);
    EXPECT_EQ(std::strlen(cat.language), 30u);
    EXPECT_EQ(std::strlen(cat.codeset), 30u);

    cat.setDaten(nullptr, "deutsch", nullptr);
    EXPECT_STREQ(cat.language, "deutsch");
    EXPECT_EQ(std::strlen(cat.versionString), 80u);

    const char *v, *l, *c;
    List *list;
    cat.getDaten(&v, &l, &c, &list);
    EXPECT_EQ(v, cat.versionString);
    EXPECT_EQ(list, &cat.entries);

    cat.CreateEntry(1, 0, 0, "A", "", "");
    EXPECT_TRUE(cat.checkName());
    cat.clearAll();
    EXPECT_TRUE(IsListEmpty(&cat.entries));
    EXPECT_EQ(cat.entryCount(), 0u);
    EXPECT_EQ(std::strlen(cat.name), 29u);
    EXPECT_EQ(std::strlen(cat.path), 119u);
    EXPECT_STREQ(cat.versionString, "");
    EXPECT_STREQ(cat.language, "");
    EXPECT_STREQ(cat.codeset, "");
    EXPECT_EQ(cat.getNodeFromLabel("A"), nullptr);

    cat.setName("");
    EXPECT_FALSE(cat.checkName());
}

TEST(Store, UnlinkedNodeIsNoLongerFound) {
    twCat cat;
    TextNode *a = cat.CreateEntry(1, 0, 0, "A", "", "");
    TextNode *b = cat.CreateEntry(2, 0, 0, "B", "", "");
    cat.DeleteEntry(&a->tn_Node, false);
    EXPECT_EQ(cat.getNodeFromID(1), nullptr);
    EXPECT_EQ(cat.getNodeFromLabel("a"), nullptr);
    EXPECT_EQ(cat.entryCount(), 1u);
    EXPECT_EQ(cat.maxId(), 2u);

    // Changing the unlinked node touches nothing the project finds.
    cat.setNodeId(a, 2);
    cat.setNodeLabel(a, "B");
    EXPECT_EQ(cat.getNodeFromID(2), b);
    EXPECT_EQ(cat.getNodeFromLabel("B"), b);
    EXPECT_STREQ(a->label, "B");

    cat.deleteEntry(a);  // frees it without touching the list
    EXPECT_EQ(Nodes(cat).size(), 1u);
}

// A random run of everything that adds, removes or renames, checking after
// every `stepsPerCheck` steps that the index answers exactly as a walk of the
// list would. Lookups bring the index up to date, so runs of several steps
// without one also try what the index does between lookups.
void RunAgainstTheListWalk(int stepsPerCheck) {
    const char *labels[] = {"", "A", "a", "B", "b", "MSG_X", "msg_x", "Msg_X", "\xC4", "\xE4", "0123456789012345678901234567890XYZ"};
    const std::size_t labelCount = sizeof(labels) / sizeof(labels[0]);
    std::mt19937 rng(20261220);
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };

    twCat cat;
    std::vector<TextNode *> unlinked;
    for (int step = 0; step < 4000; ++step) {
        std::vector<TextNode *> nodes = Nodes(cat);
        TextNode *some = nodes.empty() ? nullptr : nodes[pick(nodes.size())];
        switch (pick(some ? 9 : 2)) {
        case 0: cat.CreateEntry(ULONG(pick(12)), 0, 0, labels[pick(labelCount)], "t", ""); break;
        case 1: cat.createEntry(); break;
        case 2: cat.deleteEntry(some); break;
        case 3:
            cat.DeleteEntry(&some->tn_Node, false);
            unlinked.push_back(some);
            break;
        case 4: cat.setNodeId(some, ULONG(pick(12))); break;
        case 5: cat.setNodeLabel(some, labels[pick(labelCount)]); break;
        case 6: {
            CatEntry record = *cat.getData(some->id, false);
            Strlcpy(record.label, labels[pick(labelCount)], sizeof(record.label));
            cat.setData(&record);
            break;
        }
        case 7:
            if (!unlinked.empty()) cat.setNodeLabel(unlinked[pick(unlinked.size())], labels[pick(labelCount)]);
            break;
        case 8:
            if (pick(40) == 0) cat.FreigebenListe();
            break;
        }

        if ((step + 1) % stepsPerCheck != 0) continue;
        ASSERT_EQ(cat.entryCount(), Nodes(cat).size()) << "step " << step;
        ASSERT_EQ(cat.maxId(), WalkMaxId(cat)) << "step " << step;
        for (ULONG id = 0; id < 14; ++id) ASSERT_EQ(cat.getNodeFromID(id), WalkId(cat, id)) << "step " << step;
        for (const char *label : labels)
            ASSERT_EQ(cat.getNodeFromLabel(label), WalkLabel(cat, label)) << "step " << step << " " << label;
        ASSERT_EQ(cat.getNodeFromLabel("\xC4PFEL"), WalkLabel(cat, "\xC4PFEL"));
    }
    for (TextNode *n : unlinked) cat.deleteEntry(n);
}

TEST(Store, IndexAgreesWithTheListWalk) { RunAgainstTheListWalk(1); }

TEST(Store, IndexAgreesWithTheListWalkAfterStepsWithoutLookups) {
    for (int steps : {2, 3, 7}) {
        SCOPED_TRACE(steps);
        RunAgainstTheListWalk(steps);
    }
}

// Index tables that cannot grow: entries are refused once a table is full,
// and every entry taken, the newest too, is still found; a lookup of a key
// that is not there still ends. Distinct IDs fill the ID table first, a few
// shared ones leave the label tables to fill.
TEST(Store, FullIndexRefusesEntriesAndKeepsTheOnesItHas) {
    for (ULONG idKinds : {1000u, 3u}) {
        SCOPED_TRACE(idKinds);
        twCat cat;
        ASSERT_NE(cat.CreateEntry(0, 0, 0, "L0", "", ""), nullptr);
        // Only the blocks of entries with empty texts may still be taken,
        // up to the end, as lookups must not need memory either.
        SetAllocFailHook([](std::size_t size) { return size != sizeof(TextNode) + 2 * TEXT_BUFFER; });
        std::size_t made = 1;
        for (ULONG n = 1; n < 100; ++n, ++made)
            if (!cat.CreateEntry(n % idKinds, 0, 0, ("L" + std::to_string(n)).c_str(), "", "")) break;

        EXPECT_LT(made, 100u) << "the tables grew without memory";
        EXPECT_EQ(cat.entryCount(), made);
        for (TextNode *node : Nodes(cat)) {
            EXPECT_EQ(cat.getNodeFromID(node->id), WalkId(cat, node->id));
            EXPECT_EQ(cat.getNodeFromLabel(node->label), node);
            EXPECT_EQ(cat.getNodeFromLabel(("l" + std::string(node->label + 1)).c_str()), node);
        }
        EXPECT_EQ(cat.getNodeFromLabel("MISSING"), nullptr);
        EXPECT_EQ(cat.getNodeFromID(1000), nullptr);
        SetAllocFailHook(nullptr);
    }
}

}  // namespace
