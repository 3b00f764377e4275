#pragma once
#include "dbfformat.h"
#include "index.h"
#include "io.h"
#include "memofile.h"
#include "value.h"

#include <QString>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tv {

class Table;
using Row = std::vector<Value>;

// A read-only look at one record inside the mapped table file. Nothing is decoded or
// allocated until a field is asked for.
class RecordView {
public:
    RecordView(const Table& t, const char* p, std::uint32_t recno) : t_(&t), p_(p), recno_(recno) {}

    std::uint32_t recno() const { return recno_; }
    bool deleted() const { return p_[0] == '*'; }
    QByteArrayView raw(int field) const;
    // Stored bytes without surrounding blanks.
    QByteArrayView key(int field) const { return dbf::trimmed(raw(field)); }
    // Trimmed, exact comparison with already-encoded bytes.
    bool is(int field, QByteArrayView trimmedBytes) const { return key(field) == trimmedBytes; }

    QString text(int field) const; // character or memo field, trimmed
    bool logical(int field) const { return dbf::logicalValue(raw(field)[0]); }
    Decimal number(int field) const;
    Money money(int field) const;
    QDate date(int field) const;
    Value value(int field) const;
    Row row() const;
    const char* data() const { return p_; }

private:
    const Table* t_;
    const char* p_;
    std::uint32_t recno_;
};

// A structure worked out from a table's live rows and kept current, like its indexes, by every
// committed write of the run: a summary a screen reads instead of passing over the whole table.
// Built on first use (Table::kept) and built anew when the file is replaced.
class KeptView {
public:
    virtual ~KeptView() = default;
    // From every live row of `t`, anew.
    virtual void build(const Table& t) = 0;
    // A live row about to change or be deleted, still holding its old values.
    virtual void take(const RecordView& r) = 0;
    // A live row as it is after a change, or a row just added.
    virtual void put(const RecordView& r) = 0;
};

// One open table file: the header read at opening, the records mapped on first use.
class Table {
public:
    Table(const QString& path, const QString& name, bool writable);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& name() const { return name_; }
    const QString& path() const { return path_; }
    QString memoPath() const;
    bool writable() const { return file_.writable(); }
    const dbf::Header& header() const { return header_; }
    const FieldList& fields() const { return header_.fields; }
    // Field position by name; throws StoreError when the table has no such field.
    int field(QStringView name) const;
    int fieldOrMinus1(QStringView name) const;

    std::uint32_t rowCount() const { return header_.recordCount; } // deleted rows included
    std::uint32_t liveCount() const;
    RecordView at(std::uint32_t recno) const;
    Row read(std::uint32_t recno) const { return at(recno).row(); }
    Row blankRow() const { return Row(fields().size()); }
    // A row with these fields set by name, the others blank.
    Row rowWith(std::initializer_list<std::pair<QStringView, Value>> values) const { return rowOf(fields(), values); }
    static Row rowOf(const FieldList& fields, std::initializer_list<std::pair<QStringView, Value>> values)
    {
        Row r(fields.size());
        for (const auto& [name, value] : values)
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (fields[i].name == name)
                    r[i] = value;
        return r;
    }

    // Calls f(RecordView) for every live row, in table order.
    template <class F> void scan(F&& f) const
    {
        if (header_.recordCount == 0)
            return;
        ensureMapped();
        const char* p = base_ + header_.headerLength;
        const std::uint32_t n = header_.recordCount;
        const std::size_t len = header_.recordLength;
        for (std::uint32_t i = 0; i < n; ++i, p += len) {
            stopPoint(i);
            if (*p != '*')
                f(RecordView(*this, p, i));
        }
    }
    std::vector<Row> rows() const;

    // The index over these fields, built now if this run has not built it yet.
    const Index& index(std::initializer_list<QStringView> fieldNames) const;
    const Index& index(const std::vector<int>& fields) const;

    // The kept view of type V (default-constructible, derived from KeptView), built now if this
    // run has not built it yet.
    template <class V> const V& kept() const
    {
        settle();
        for (const auto& v : kept_)
            if (const V* found = dynamic_cast<const V*>(v.get()))
                return *found;
        auto v = std::make_unique<V>();
        const V& out = *v;
        ensureMapped();
        v->build(*this);
        kept_.push_back(std::move(v));
        return out;
    }

    // The index over these fields, or the kept view V, built on a worker thread from now on:
    // for what the program will want soon but need not wait for (the start-up's indexes and
    // summaries, built while the login window is up). The worker only reads the mapped records
    // (a view built so reads no memo field). Every use of the table's indexes and views, every
    // change of the table and its closing first wait for it (settle), so no one sees one half
    // built or built from rows that have changed since; a closing stops it instead.
    void indexAhead(std::initializer_list<QStringView> fieldNames) const;
    template <class V> void keepAhead() const
    {
        for (const auto& v : kept_)
            if (dynamic_cast<const V*>(v.get()))
                return;
        for (const auto& a : ahead_)
            if (dynamic_cast<const V*>(a.view.get()))
                return;
        viewAhead(std::make_unique<V>());
    }
    // Waits for what is built ahead and puts it in place; rethrows what a build threw.
    void settle() const;
    // A wait for the builds underway now, callable on any thread: it only waits.
    std::function<void()> aheadWait() const;

    QString memoText(std::uint32_t block) const;
    MemoFile* memo() const;
    std::size_t indexMemoryBytes() const;

    // Rereads the file after it was replaced on disk; indexes handed out are rebuilt at once.
    void reload();
    // A number no other open table, and no earlier state of this one before a reload, has had
    // in this run: what is worked out from the rows stays good while it is the same and rows
    // are only added.
    std::uint64_t generation() const { return generation_; }

private:
    friend class RecordView;
    friend class Index;
    friend class UnitOfWork;
    friend class Database;

    // An index or a kept view being built on a worker thread.
    struct Ahead {
        std::unique_ptr<Index> index;
        std::unique_ptr<KeptView> view;
        std::shared_future<void> done;
    };
    // Thrown by a build ahead when its table closes under it.
    struct Stopped {};
    void stopPoint(std::uint32_t recno) const
    {
        if ((recno & 0xFFFF) == 0 && stopAhead_.load(std::memory_order_relaxed))
            throw Stopped{};
    }
    std::vector<int> fieldsOf(std::initializer_list<QStringView> names) const;
    void viewAhead(std::unique_ptr<KeptView> view) const;
    void startAhead(Ahead a, std::function<void()> build) const;

    void readHeader();
    void ensureMapped() const;
    void unmap() const;
    // After committed writes: fix the cached header, the indexes and the kept views. `patches`
    // are the unit's writes into this file: an index keeps a row where it is when none of them
    // touches the row's deletion flag or a field of the index.
    void beforeChange(const std::vector<std::uint32_t>& recnos, const std::vector<FilePatch>& patches);
    void afterChange(const std::vector<std::uint32_t>& recnos, std::uint32_t newCount);

    QString path_;
    QString name_;
    io::File file_;
    dbf::Header header_;
    mutable const char* base_ = nullptr;
    mutable std::size_t mappedLen_ = 0;
    mutable std::unique_ptr<MemoFile> memo_;
    mutable std::vector<std::unique_ptr<Index>> indexes_;
    mutable std::vector<std::unique_ptr<KeptView>> kept_;
    mutable std::vector<Ahead> ahead_;
    // Between beforeChange and afterChange: per index, per row of the change, whether the index
    // keeps the row as it is.
    std::vector<std::vector<char>> keysKept_;
    mutable std::atomic<bool> stopAhead_ = false;
    std::uint64_t generation_ = 0;
};

} // namespace tv
