#include "table.h"
#include "storeerror.h"
#include "textcodec.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>

namespace tv {

// ---- RecordView -------------------------------------------------------------------------

QByteArrayView RecordView::raw(int field) const
{
    const FieldDef& f = t_->header_.fields[field];
    return QByteArrayView(p_ + f.offset, f.width);
}

QString RecordView::text(int field) const
{
    const FieldDef& f = t_->header_.fields[field];
    if (f.kind == FieldKind::Memo) {
        const QByteArrayView r = raw(field);
        std::uint32_t block = 0;
        if (f.width == 4)
            std::memcpy(&block, r.data(), 4);
        else
            block = std::uint32_t(dbf::numericUnits(r, 0));
        return t_->memoText(block);
    }
    return gbk::decode(key(field));
}

Decimal RecordView::number(int field) const
{
    const Value v = dbf::decodeField(t_->header_.fields[field], raw(field));
    if (const auto* d = std::get_if<Decimal>(&v))
        return *d;
    return Decimal();
}

Money RecordView::money(int field) const
{
    return Money::fromFen(dbf::numericUnits(raw(field), 2));
}

QDate RecordView::date(int field) const
{
    const Value v = dbf::decodeField(t_->header_.fields[field], raw(field));
    if (const auto* d = std::get_if<QDate>(&v))
        return *d;
    return QDate();
}

Value RecordView::value(int field) const
{
    const FieldDef& f = t_->header_.fields[field];
    if (f.kind == FieldKind::Memo)
        return text(field);
    return dbf::decodeField(f, raw(field));
}

Row RecordView::row() const
{
    Row r;
    r.reserve(t_->header_.fields.size());
    for (int i = 0; i < int(t_->header_.fields.size()); ++i)
        r.push_back(value(i));
    return r;
}

// ---- Index --------------------------------------------------------------------------------

namespace {
constexpr std::uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

inline std::uint64_t fnv(std::uint64_t h, QByteArrayView b)
{
    for (char c : b)
        h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
    return (h ^ 0xFFu) * kFnvPrime;   // field separator
}

inline std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}
} // namespace

Index::Index(const Table& t, std::vector<int> fields) : t_(&t), fields_(std::move(fields)) {}

std::uint64_t Index::hashOf(const char* rec) const
{
    std::uint64_t h = kFnvOffset;
    for (int f : fields_) {
        const FieldDef& d = t_->header_.fields[f];
        h = fnv(h, dbf::trimmed(QByteArrayView(rec + d.offset, d.width)));
    }
    return mix(h);
}

std::uint64_t Index::hashKey(std::span<const QByteArrayView> key)
{
    std::uint64_t h = kFnvOffset;
    for (const auto& k : key)
        h = fnv(h, k);
    return mix(h);
}

bool Index::matches(const char* rec, std::span<const QByteArrayView> key) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldDef& d = t_->header_.fields[fields_[i]];
        if (dbf::trimmed(QByteArrayView(rec + d.offset, d.width)) != key[i])
            return false;
    }
    return true;
}

const char* Index::record(std::uint32_t recno) const
{
    return t_->base_ + t_->header_.headerLength + std::size_t(recno) * t_->header_.recordLength;
}

bool Index::sameKey(const char* a, const char* b) const
{
    for (int f : fields_) {
        const FieldDef& d = t_->header_.fields[f];
        if (dbf::trimmed(QByteArrayView(a + d.offset, d.width)) != dbf::trimmed(QByteArrayView(b + d.offset, d.width)))
            return false;
    }
    return true;
}

void Index::build()
{
    const std::uint32_t n = t_->header_.recordCount;
    slots_.assign(16, Slot{});
    used_ = 0;
    next_.assign(n, 0);
    for (std::uint32_t i = 0; i < n; ++i)
        insert(i);
}

void Index::grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.head)
            continue;
        std::size_t i = s.hash & mask;
        while (slots_[i].head)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

std::size_t Index::slotOf(const char* rec, std::uint32_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].head && !(slots_[i].hash == hash && sameKey(record(slots_[i].head - 1), rec)))
        i = (i + 1) & mask;
    return i;
}

void Index::insert(std::uint32_t recno)
{
    if (next_.size() <= recno)
        next_.resize(std::size_t(recno) + 1, 0);
    next_[recno] = 0;
    const char* rec = record(recno);
    if (*rec == '*')
        return;
    if ((used_ + 1) * 2 > slots_.size())
        grow();
    const std::uint32_t hash = std::uint32_t(hashOf(rec) >> 32);
    Slot& s = slots_[slotOf(rec, hash)];
    if (!s.head) {
        s = Slot{hash, recno + 1, recno + 1};
        ++used_;
        return;
    }
    // Chains keep table order; appends arrive at the end.
    if (recno + 1 > s.tail) {
        next_[s.tail - 1] = recno + 1;
        s.tail = recno + 1;
        return;
    }
    if (recno + 1 < s.head) {
        next_[recno] = s.head;
        s.head = recno + 1;
        return;
    }
    std::uint32_t at = s.head;
    while (next_[at - 1] && next_[at - 1] < recno + 1)
        at = next_[at - 1];
    next_[recno] = next_[at - 1];
    next_[at - 1] = recno + 1;
}

void Index::erase(std::uint32_t recno)
{
    const char* rec = record(recno);
    if (*rec == '*')
        return;   // deleted rows are not indexed
    const std::uint32_t hash = std::uint32_t(hashOf(rec) >> 32);
    const std::size_t i = slotOf(rec, hash);
    Slot& s = slots_[i];
    if (!s.head)
        return;
    std::uint32_t prev = 0;
    std::uint32_t at = s.head;
    while (at && at != recno + 1) {
        prev = at;
        at = next_[at - 1];
    }
    if (!at)
        return;
    const std::uint32_t after = next_[recno];
    next_[recno] = 0;
    if (prev)
        next_[prev - 1] = after;
    else
        s.head = after;
    if (s.tail == recno + 1)
        s.tail = prev;
    if (s.head)
        return;
    // The key is gone: backward-shift deletion keeps every probe sequence unbroken.
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; slots_[j].head; j = (j + 1) & mask) {
        const std::size_t home = slots_[j].hash & mask;
        const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!between) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Slot{};
    --used_;
}

std::vector<std::uint32_t> Index::findBytes(const std::vector<QByteArrayView>& key) const
{
    if (key.size() != fields_.size())
        throw std::logic_error("index lookup with a key of another number of fields");
    std::vector<std::uint32_t> out;
    if (slots_.empty())
        return out;
    const std::uint32_t hash = std::uint32_t(hashKey(key) >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].head; i = (i + 1) & mask) {
        if (slots_[i].hash != hash || !matches(record(slots_[i].head - 1), key))
            continue;
        for (std::uint32_t at = slots_[i].head; at; at = next_[at - 1])
            out.push_back(at - 1);
        break;
    }
    return out;
}

std::uint32_t Index::chainOf(QByteArrayView key) const
{
    if (fields_.size() != 1)
        throw std::logic_error("one-key lookup on an index of several fields");
    if (slots_.empty())
        return 0;
    const std::span<const QByteArrayView> k(&key, 1);
    const std::uint32_t hash = std::uint32_t(hashKey(k) >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].head; i = (i + 1) & mask)
        if (slots_[i].hash == hash && matches(record(slots_[i].head - 1), k))
            return slots_[i].head;
    return 0;
}

void Index::prefetch(QByteArrayView key) const
{
    if (slots_.empty())
        return;
    const std::uint32_t hash = std::uint32_t(hashKey(std::span<const QByteArrayView>(&key, 1)) >> 32);
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

std::vector<std::uint32_t> Index::find(const QStringList& values) const
{
    std::vector<QByteArray> encoded;
    std::vector<QByteArrayView> key;
    encoded.reserve(values.size());
    for (const QString& v : values) {
        auto b = gbk::encode(v.trimmed());
        if (!b)
            return {};   // a value GBK cannot hold is in no table
        encoded.push_back(*b);
    }
    for (const auto& e : encoded)
        key.emplace_back(e);
    return findBytes(key);
}

std::optional<std::uint32_t> Index::first(const QStringList& values) const
{
    const auto all = find(values);
    if (all.empty())
        return std::nullopt;
    return all.front();
}

// ---- Table ----------------------------------------------------------------------------------

namespace {
std::uint64_t nextGeneration()
{
    static std::uint64_t last = 0;   // one thread
    return ++last;
}
} // namespace

Table::Table(const QString& path, const QString& name, bool writable)
    : path_(path), name_(name),
      file_(path, writable ? io::File::Mode::ReadWrite : io::File::Mode::ReadOnly), generation_(nextGeneration())
{
    readHeader();
}

Table::~Table()
{
    unmap();
}

void Table::reload()
{
    // The file may have been replaced by a rename: open the path anew.
    file_ = io::File(path_, file_.writable() ? io::File::Mode::ReadWrite : io::File::Mode::ReadOnly);
    readHeader();
    generation_ = nextGeneration();
}

void Table::readHeader()
{
    unmap();
    memo_.reset();
    const std::int64_t size = file_.size();
    const QByteArray first = file_.readAt(0, 32);
    const int hl = dbf::headerLengthOf(first);
    const QByteArray head = hl > 32 ? file_.readAt(0, hl) : first;
    header_ = dbf::parseHeader(head, size, path_);
    // Indexes handed out earlier are still in use: make them current for the new contents.
    if (!indexes_.empty()) {
        ensureMapped();
        for (auto& ix : indexes_)
            ix->build();
    }
}

QString Table::memoPath() const
{
    const QFileInfo fi(path_);
    const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
    for (const char* ext : {".fpt", ".FPT", ".Fpt"}) {
        const QString p = base + QLatin1String(ext);
        if (io::exists(p))
            return p;
    }
    return base + QStringLiteral(".fpt");
}

MemoFile* Table::memo() const
{
    if (!memo_) {
        const QString p = memoPath();
        if (!io::exists(p))
            throw StoreError(QStringLiteral("找不到表 %1 的备注文件 %2。").arg(name_, QDir::toNativeSeparators(p)));
        memo_ = std::make_unique<MemoFile>(p, file_.writable());
    }
    return memo_.get();
}

QString Table::memoText(std::uint32_t block) const
{
    if (block == 0)
        return {};
    return memo()->read(block);
}

int Table::fieldOrMinus1(QStringView name) const
{
    for (int i = 0; i < int(header_.fields.size()); ++i)
        if (header_.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Table::field(QStringView name) const
{
    const int i = fieldOrMinus1(name);
    if (i < 0)
        throw StoreError(QStringLiteral("表 %1 中没有字段 %2。").arg(name_, name.toString()));
    return i;
}

std::uint32_t Table::liveCount() const
{
    std::uint32_t n = 0;
    scan([&](const RecordView&) { ++n; });
    return n;
}

RecordView Table::at(std::uint32_t recno) const
{
    if (recno >= header_.recordCount)
        throw StoreError(QStringLiteral("表 %1 中没有第 %2 行。").arg(name_).arg(recno + 1));
    ensureMapped();
    return RecordView(*this, base_ + header_.headerLength + std::size_t(recno) * header_.recordLength, recno);
}

std::vector<Row> Table::rows() const
{
    std::vector<Row> out;
    scan([&](const RecordView& r) { out.push_back(r.row()); });
    return out;
}

void Table::ensureMapped() const
{
    const std::size_t need = std::size_t(header_.headerLength) + std::size_t(header_.recordCount) * header_.recordLength;
    if (base_ && need <= mappedLen_)
        return;
    unmap();
    // Room to grow: appends within the reserve need no new mapping.
    const std::size_t len = need + need / 4 + (1u << 20);
    void* p = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, file_.fd(), 0);
    if (p == MAP_FAILED)
        io::fail(QStringLiteral("读取"), path_, errno);
    ::madvise(p, len, MADV_WILLNEED);
    base_ = static_cast<const char*>(p);
    mappedLen_ = len;
}

void Table::unmap() const
{
    if (base_)
        ::munmap(const_cast<char*>(base_), mappedLen_);
    base_ = nullptr;
    mappedLen_ = 0;
}

const Index& Table::index(std::initializer_list<QStringView> fieldNames) const
{
    std::vector<int> f;
    for (QStringView n : fieldNames)
        f.push_back(field(n));
    return index(f);
}

const Index& Table::index(const std::vector<int>& fields) const
{
    for (auto& ix : indexes_)
        if (ix->fields_ == fields)
            return *ix;
    ensureMapped();
    indexes_.push_back(std::make_unique<Index>(*this, fields));
    indexes_.back()->build();
    return *indexes_.back();
}

std::size_t Table::indexMemoryBytes() const
{
    std::size_t n = 0;
    for (const auto& ix : indexes_)
        n += ix->memoryBytes();
    return n;
}

void Table::beforeChange(const std::vector<std::uint32_t>& recnos)
{
    if (recnos.empty())
        return;
    if (indexes_.empty())
        return;
    ensureMapped();
    for (auto& ix : indexes_)
        for (std::uint32_t r : recnos)
            if (r < header_.recordCount)
                ix->erase(r);
}

void Table::afterChange(const std::vector<std::uint32_t>& recnos, std::uint32_t newCount)
{
    header_.recordCount = newCount;
    if (memo_)
        memo_->reload();
    if (indexes_.empty())
        return;
    ensureMapped();
    for (auto& ix : indexes_)
        for (std::uint32_t r : recnos)
            ix->insert(r);
}

} // namespace tv
