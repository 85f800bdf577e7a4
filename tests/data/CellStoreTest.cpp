#include "engine/CellStore.h"

#include <gtest/gtest.h>

namespace {

// Results of several blocks each: a copy, and a result filled after another was freed (and its blocks given
// back for reuse), each read back its own values, long texts beyond one block included.
TEST(CellStore, CopiesAndResultsFilledIntoReusedBlocksKeepTheirOwnValues)
{
    constexpr int Rows = 150000; // two cells a row: several blocks of cells and of texts
    const QByteArray longText(3 << 20, 'x');
    auto fill = [&](CellStore& store, int factor, const char* prefix) {
        for (int i = 0; i < Rows; ++i) {
            store.appendInt(qint64(i) * factor);
            const QByteArray text = prefix + QByteArray::number(i);
            store.appendText(text.constData(), size_t(text.size()));
        }
        store.appendText(longText.constData(), size_t(longText.size()));
    };
    auto check = [&](const CellStore& store, int factor, const char* prefix) {
        ASSERT_EQ(store.size(), size_t(Rows) * 2 + 1);
        for (int i = 0; i < Rows; i += 997) {
            EXPECT_EQ(store.at(size_t(i) * 2).toLongLong(), qint64(i) * factor);
            EXPECT_EQ(store.at(size_t(i) * 2 + 1).toString(), QString::fromUtf8(prefix + QByteArray::number(i)));
        }
        EXPECT_EQ(store.at(size_t(Rows) * 2).toString().size(), longText.size());
        EXPECT_EQ(store.at(size_t(Rows) * 2 - 1).toString(), QString::fromUtf8(prefix + QByteArray::number(Rows - 1)));
    };

    auto first = std::make_unique<CellStore>();
    fill(*first, 1, "satır ");
    const CellStore copy = *first;
    first.reset();
    CellStore second;
    fill(second, 3, "öteki ");
    check(copy, 1, "satır ");
    check(second, 3, "öteki ");
}

// An empty text, first in its result or not, reads back as an empty text, not as no value.
TEST(CellStore, EmptyTextsReadBackEmpty)
{
    CellStore store;
    store.appendText("", 0);
    store.appendInt(7);
    store.appendText("", 0);
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_FALSE(store.isNull(i));
        EXPECT_EQ(store.at(i), QVariant(QString()));
        EXPECT_EQ(store.at(i).typeId(), QMetaType::QString);
    }
    EXPECT_EQ(store.at(1).toLongLong(), 7);
}

} // namespace
