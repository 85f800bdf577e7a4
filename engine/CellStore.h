#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// The cells of a fetched result, row after row, kept compact: numbers in place, text as UTF-8 in one
// shared buffer, anything else as a QVariant on the side. A large result costs one allocation per buffer
// instead of one per cell; values become QVariants only when they are read.
class CellStore
{
public:
    void reserve(size_t) {}
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear()
    {
        m_cellBlocks.clear();
        m_byteBlocks.clear();
        m_variants.clear();
        m_size = 0;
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
        case Text: return QVariant(QString::fromUtf8(bytes(c.value), qsizetype(c.length)));
        case Blob: return QVariant(QByteArray(bytes(c.value), qsizetype(c.length)));
        case Variant: return m_variants[size_t(c.value)];
        }
        return QVariant();
    }
    QVariant operator[](size_t index) const { return at(index); }
    bool isNull(size_t index) const { return cell(index).tag == Null; }

private:
    enum Tag : uint8_t { Null, Int, Float, Bool, DateTime, Text, Blob, Variant };
    struct Cell {
        Tag tag;
        uint32_t length;
        qint64 value; // the number, or where the bytes are: block << 32 | offset
    };
    // Fixed-size blocks: a growing result never moves what it already holds.
    static constexpr size_t CellShift = 15;
    static constexpr size_t CellBlock = size_t(1) << CellShift;
    static constexpr size_t ByteBlock = size_t(1) << 20;

    Cell& cell(size_t i) { return m_cellBlocks[i >> CellShift][i & (CellBlock - 1)]; }
    const Cell& cell(size_t i) const { return m_cellBlocks[i >> CellShift][i & (CellBlock - 1)]; }

    void push(Tag tag, uint32_t length, qint64 value)
    {
        if (m_cellBlocks.empty() || m_cellBlocks.back().size() == CellBlock) {
            m_cellBlocks.emplace_back();
            m_cellBlocks.back().reserve(CellBlock);
        }
        m_cellBlocks.back().push_back(Cell{tag, length, value});
        ++m_size;
    }
    qint64 storeBytes(const char* data, size_t length)
    {
        if (m_byteBlocks.empty() || m_byteBlocks.back().size() + length > m_byteBlocks.back().capacity()) {
            m_byteBlocks.emplace_back();
            m_byteBlocks.back().reserve(std::max(ByteBlock, length));
        }
        std::vector<char>& block = m_byteBlocks.back();
        const qint64 where = (qint64(m_byteBlocks.size() - 1) << 32) | qint64(block.size());
        block.insert(block.end(), data, data + length);
        return where;
    }
    const char* bytes(qint64 where) const
    {
        return m_byteBlocks[size_t(where >> 32)].data() + size_t(where & 0xffffffff);
    }

    std::vector<std::vector<Cell>> m_cellBlocks;
    std::vector<std::vector<char>> m_byteBlocks;
    std::vector<QVariant> m_variants;
    size_t m_size = 0;
};
