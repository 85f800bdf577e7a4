#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// Memory blocks of one size for the cells and texts of results. A freed result gives its blocks back and the
// next fetch writes into them, instead of into fresh pages the system must first map and clear for it (which
// cost a large fetch about as much as reading the rows). At most MaxKept blocks wait for reuse.
namespace CellBlocks {
constexpr size_t Bytes = size_t(1) << 20;
constexpr size_t MaxKept = 64;
struct Pool {
    std::mutex mutex;
    std::vector<void*> free;
};
inline Pool& pool()
{
    static Pool* kept = new Pool; // never destroyed: a result may be freed during static destruction
    return *kept;
}
inline void* take()
{
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (!p.free.empty()) {
            void* block = p.free.back();
            p.free.pop_back();
            return block;
        }
    }
    return ::operator new(Bytes);
}
inline void give(void* block)
{
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (p.free.size() < MaxKept) {
            p.free.push_back(block);
            return;
        }
    }
    ::operator delete(block);
}
// Gives a block of Bytes back to the pool; a larger one (a long text) goes back to the system.
struct Release {
    bool pooled = true;
    void operator()(void* block) const { pooled ? give(block) : ::operator delete(block); }
};
} // namespace CellBlocks

// The cells of a fetched result, row after row, kept compact: numbers in place, text as UTF-8 in one
// shared buffer, anything else as a QVariant on the side. A large result costs one allocation per buffer
// instead of one per cell; values become QVariants only when they are read.
class CellStore
{
public:
    CellStore() = default;
    CellStore(CellStore&&) noexcept = default;
    CellStore& operator=(CellStore&&) noexcept = default;
    CellStore(const CellStore& other)
        : m_variants(other.m_variants)
        , m_size(other.m_size)
        , m_cellsLeft(other.m_cellsLeft)
        , m_bytesLeft(other.m_bytesLeft)
        , m_byteBlockSizes(other.m_byteBlockSizes)
    {
        // Only what is written: the free end of each last block is never read.
        for (size_t b = 0; b < other.m_cellBlocks.size(); ++b) {
            const size_t used = b + 1 < other.m_cellBlocks.size() ? CellBlock : CellBlock - m_cellsLeft;
            m_cellBlocks.emplace_back(static_cast<Cell*>(CellBlocks::take()));
            std::copy(other.m_cellBlocks[b].get(), other.m_cellBlocks[b].get() + used, m_cellBlocks.back().get());
        }
        for (size_t b = 0; b < other.m_byteBlocks.size(); ++b) {
            const size_t size = m_byteBlockSizes[b];
            const size_t used = b + 1 < other.m_byteBlocks.size() ? size : size - m_bytesLeft;
            m_byteBlocks.push_back(newByteBlock(size));
            if (used > 0)
                std::memcpy(m_byteBlocks.back().get(), other.m_byteBlocks[b].get(), used);
        }
    }
    CellStore& operator=(const CellStore& other)
    {
        if (this != &other)
            *this = CellStore(other);
        return *this;
    }

    void reserve(size_t) {}
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear()
    {
        m_cellBlocks.clear();
        m_byteBlocks.clear();
        m_variants.clear();
        m_size = 0;
        m_cellsLeft = 0;
        m_bytesLeft = 0;
        m_byteBlockSizes.clear();
    }

    void appendNull() { push(Null, 0, 0); }
    void appendInt(qint64 v) { push(Int, 0, v); }
    void appendFloat(double v)
    {
        qint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        push(Float, 0, bits);
    }
    void appendBool(bool v) { push(Bool, 0, v ? 1 : 0); }
    void appendDateTime(const QDateTime& v)
    {
        if (!v.isValid())
            return appendNull();
        push(DateTime, 0, v.toMSecsSinceEpoch());
    }
    // A date and time already turned into milliseconds since the epoch (what `at` turns back into local time).
    void appendDateTimeMSecs(qint64 msecs) { push(DateTime, 0, msecs); }
    // A local date and time as it reads on the wall clock: milliseconds since 1970-01-01 00:00 without any
    // time-zone offset. Reading it makes the local QDateTime; storing it looks up no time zone, so a large
    // result with dates pays the local-time conversion only for the cells that are read.
    void appendLocalDateTime(const QDate& date, int msecsOfDay)
    {
        push(LocalDateTime, 0, (date.toJulianDay() - kEpochJulianDay) * kMSecsPerDay + msecsOfDay);
    }
    void appendText(const char* utf8, size_t length) { push(Text, uint32_t(length), storeBytes(utf8, length)); }
    void appendBlob(const char* data, size_t length) { push(Blob, uint32_t(length), storeBytes(data, length)); }
    void append(const QVariant& v)
    {
        if (v.isNull() || !v.isValid())
            return appendNull();
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: return appendInt(v.toLongLong());
        case QMetaType::Double: return appendFloat(v.toDouble());
        case QMetaType::Bool: return appendBool(v.toBool());
        case QMetaType::QDateTime: return appendDateTime(v.toDateTime());
        case QMetaType::QString: {
            const QByteArray utf8 = v.toString().toUtf8();
            return appendText(utf8.constData(), size_t(utf8.size()));
        }
        default: m_variants.push_back(v); push(Variant, 0, qint64(m_variants.size() - 1));
        }
    }
    void push_back(const QVariant& v) { append(v); }

    // Copies a cell of another store as it is, without going through a QVariant.
    void appendFrom(const CellStore& other, size_t index)
    {
        const Cell& c = other.cell(index);
        switch (c.tag) {
        case Text:
        case Blob: push(c.tag, c.length, storeBytes(other.bytes(c.value), c.length)); return;
        case Variant:
            m_variants.push_back(other.m_variants[size_t(c.value)]);
            push(Variant, 0, qint64(m_variants.size() - 1));
            return;
        default: push(c.tag, c.length, c.value);
        }
    }

    // Replaces a cell (an edited row written back).
    void set(size_t index, const QVariant& v)
    {
        m_variants.push_back(v);
        cell(index) = Cell{Variant, 0, qint64(m_variants.size() - 1)};
    }

    QVariant at(size_t index) const
    {
        const Cell& c = cell(index);
        switch (c.tag) {
        case Null: return QVariant();
        case Int: return QVariant(qlonglong(c.value));
        case Float: {
            double d;
            std::memcpy(&d, &c.value, sizeof d);
            return QVariant(d);
        }
        case Bool: return QVariant(c.value != 0);
        case DateTime: return QVariant(QDateTime::fromMSecsSinceEpoch(c.value));
        case LocalDateTime: {
            const qint64 days = c.value >= 0 ? c.value / kMSecsPerDay : -((-c.value + kMSecsPerDay - 1) / kMSecsPerDay);
            return QVariant(QDateTime(QDate::fromJulianDay(days + kEpochJulianDay),
                                      QTime::fromMSecsSinceStartOfDay(int(c.value - days * kMSecsPerDay))));
        }
        case Text: return QVariant(QString::fromUtf8(bytes(c.value), qsizetype(c.length)));
        case Blob: return QVariant(QByteArray(bytes(c.value), qsizetype(c.length)));
        case Variant: return m_variants[size_t(c.value)];
        }
        return QVariant();
    }
    QVariant operator[](size_t index) const { return at(index); }
    bool isNull(size_t index) const { return cell(index).tag == Null; }

private:
    enum Tag : uint8_t { Null, Int, Float, Bool, DateTime, LocalDateTime, Text, Blob, Variant };
    static constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
    static constexpr qint64 kMSecsPerDay = 86400000;
    struct Cell {
        Tag tag;
        uint32_t length;
        qint64 value; // the number, or where the bytes are: block << 32 | offset
    };
    static constexpr size_t CellShift = 16;
    static constexpr size_t CellBlock = size_t(1) << CellShift;
    static constexpr size_t ByteBlock = CellBlocks::Bytes;
    static_assert(CellBlock * sizeof(Cell) == CellBlocks::Bytes, "a block of cells fills one pooled block");

    Cell& cell(size_t i) { return m_cellBlocks[i >> CellShift][i & (CellBlock - 1)]; }
    const Cell& cell(size_t i) const { return m_cellBlocks[i >> CellShift][i & (CellBlock - 1)]; }

    // The hot path of a fetch: one compare and one store per cell.
    void push(Tag tag, uint32_t length, qint64 value)
    {
        if (m_cellsLeft == 0)
            newCellBlock();
        m_cellBlocks.back()[CellBlock - m_cellsLeft] = Cell{tag, length, value};
        --m_cellsLeft;
        ++m_size;
    }
    void newCellBlock()
    {
        m_cellBlocks.emplace_back(static_cast<Cell*>(CellBlocks::take()));
        m_cellsLeft = CellBlock;
    }
    using ByteBlockPtr = std::unique_ptr<char[], CellBlocks::Release>;
    static ByteBlockPtr newByteBlock(size_t size)
    {
        if (size == CellBlocks::Bytes)
            return ByteBlockPtr(static_cast<char*>(CellBlocks::take()));
        return ByteBlockPtr(static_cast<char*>(::operator new(size)), CellBlocks::Release{false});
    }
    qint64 storeBytes(const char* data, size_t length)
    {
        if (m_byteBlocks.empty() || length > m_bytesLeft) { // an empty text too points into a block
            const size_t size = std::max(ByteBlock, length);
            m_byteBlocks.push_back(newByteBlock(size));
            m_byteBlockSizes.push_back(size);
            m_bytesLeft = size;
        }
        const size_t offset = m_byteBlockSizes.back() - m_bytesLeft;
        if (length > 0)
            std::memcpy(m_byteBlocks.back().get() + offset, data, length);
        m_bytesLeft -= length;
        return (qint64(m_byteBlocks.size() - 1) << 32) | qint64(offset);
    }
    const char* bytes(qint64 where) const
    {
        return m_byteBlocks[size_t(where >> 32)].get() + size_t(where & 0xffffffff);
    }

    // Blocks of fixed size, left uninitialised until written: a growing result never moves what it holds.
    std::vector<std::unique_ptr<Cell[], CellBlocks::Release>> m_cellBlocks;
    std::vector<ByteBlockPtr> m_byteBlocks;
    std::vector<QVariant> m_variants;
    size_t m_size = 0;
    size_t m_cellsLeft = 0; // free cells in the last cell block
    size_t m_bytesLeft = 0; // free bytes in the last byte block
    std::vector<size_t> m_byteBlockSizes;
};
