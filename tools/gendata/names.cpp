/*
 * Makes up the names, addresses and employers of the generated office by drawing from fixed pools
 * of words. The functions keep no random state of their own: they draw from the caller's Rng, so
 * each call also moves on what later calls will produce. Surnames are drawn by weight, while the
 * other pools go through pick() or, for communities, through a shuffle of all combinations.
 * Adding, removing or reordering pool entries therefore changes the data that a given seed yields.
 */
#include "names.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace tv::gendata {

namespace {

// Weights are relative. personName draws against their actual sum, so they need not add up to
// 1000, and an entry can be added without adjusting the others.
struct Weighted {
    const char16_t* text;
    int weight; // per mille of the population, roughly
};

// The most frequent surnames with their approximate shares.
constexpr Weighted kSurnames[] = {
    {u"王", 72},  {u"李", 71},  {u"张", 68},  {u"刘", 53},  {u"陈", 46},  {u"杨", 32},  {u"黄", 23}, {u"赵", 22},
    {u"吴", 21},  {u"周", 21},  {u"徐", 16},  {u"孙", 15},  {u"马", 15},  {u"朱", 14},  {u"胡", 13}, {u"郭", 12},
    {u"何", 12},  {u"林", 11},  {u"高", 11},  {u"罗", 10},  {u"郑", 10},  {u"梁", 9},   {u"谢", 8},  {u"宋", 8},
    {u"唐", 8},   {u"许", 7},   {u"韩", 7},   {u"邓", 7},   {u"冯", 7},   {u"曹", 6},   {u"彭", 6},  {u"曾", 6},
    {u"肖", 6},   {u"田", 5},   {u"董", 5},   {u"潘", 5},   {u"袁", 5},   {u"蔡", 5},   {u"蒋", 5},  {u"余", 5},
    {u"于", 5},   {u"杜", 4},   {u"叶", 4},   {u"程", 4},   {u"魏", 4},   {u"苏", 4},   {u"吕", 4},  {u"丁", 4},
    {u"任", 4},   {u"卢", 4},   {u"姚", 4},   {u"沈", 4},   {u"钟", 3},   {u"姜", 3},   {u"崔", 3},  {u"谭", 3},
    {u"陆", 3},   {u"范", 3},   {u"汪", 3},   {u"廖", 3},   {u"石", 3},   {u"金", 3},   {u"韦", 3},  {u"贾", 3},
    {u"夏", 3},   {u"付", 3},   {u"方", 3},   {u"邹", 2},   {u"熊", 2},   {u"白", 2},   {u"孟", 2},  {u"秦", 2},
    {u"邱", 2},   {u"侯", 2},   {u"江", 2},   {u"尹", 2},   {u"薛", 2},   {u"闫", 2},   {u"段", 2},  {u"雷", 2},
    {u"龙", 2},   {u"黎", 2},   {u"史", 2},   {u"陶", 2},   {u"贺", 2},   {u"毛", 2},   {u"郝", 2},  {u"顾", 2},
    {u"龚", 2},   {u"邵", 2},   {u"万", 2},   {u"覃", 1},   {u"武", 1},   {u"钱", 1},   {u"戴", 1},  {u"严", 1},
    {u"欧阳", 1}, {u"司马", 1}, {u"诸葛", 1}, {u"上官", 1}, {u"东方", 1}, {u"慕容", 1},
};

// Characters of given names, some favoured by older generations, some by younger ones.
constexpr const char16_t* kGivenChars[] = {
    u"伟", u"芳", u"娜", u"敏", u"静", u"丽", u"强", u"磊", u"军", u"洋", u"勇", u"艳", u"杰", u"娟", u"涛", u"明",
    u"超", u"霞", u"平", u"刚", u"桂", u"英", u"华", u"建", u"国", u"志", u"海", u"燕", u"玉", u"兰", u"春", u"梅",
    u"文", u"红", u"婷", u"宇", u"浩", u"欣", u"怡", u"子", u"轩", u"梓", u"涵", u"雨", u"桐", u"思", u"远", u"晓",
    u"东", u"德", u"胜", u"淑", u"珍", u"宏", u"佳", u"琪", u"俊", u"秀", u"凤", u"金", u"荣", u"福", u"庆", u"林",
    u"斌", u"鹏", u"辉", u"波", u"亮", u"飞", u"晨", u"阳", u"雪", u"琳", u"慧", u"颖", u"倩", u"瑶", u"嘉", u"博",
    u"睿", u"昊", u"然", u"泽", u"诗", u"梦", u"萱", u"一", u"诺", u"可", u"心", u"家", u"振", u"卫", u"永", u"光",
    u"立", u"新", u"成", u"正", u"培", u"丹", u"蕾", u"薇", u"莉", u"萍", u"莹", u"璐", u"航", u"鑫", u"凯", u"峰",
};

// Combined with each of the kinds below, these 30 words and 8 kinds give 240 names. The entries
// must stay distinct within each pool, or two communities could share a name.
constexpr const char16_t* kCommunityWords[] = {
    u"翠苑", u"金色", u"阳光", u"绿城", u"和平", u"幸福", u"紫荆", u"桂花", u"丽水", u"春江",
    u"锦绣", u"明珠", u"嘉和", u"万科", u"城西", u"湖滨", u"天目", u"文华", u"景芳", u"采荷",
    u"朝晖", u"德胜", u"申花", u"古荡", u"益乐", u"府苑", u"星洲", u"碧水", u"枫林", u"东方",
};
constexpr const char16_t* kCommunityKinds[] = {u"小区", u"家园", u"花园", u"新村", u"公寓", u"苑", u"名邸", u"雅居"};

// District and road are drawn independently, so an address may pair a road with a district it does
// not run through.
constexpr const char16_t* kDistricts[] = {u"西湖区", u"拱墅区", u"上城区", u"滨江区", u"余杭区", u"萧山区", u"临平区"};
constexpr const char16_t* kRoads[] = {
    u"文三路",   u"教工路",   u"莫干山路", u"天目山路", u"解放路",   u"延安路",   u"凤起路",   u"庆春路",
    u"体育场路", u"中山北路", u"古墩路",   u"余杭塘路", u"紫金港路", u"丰潭路",   u"学院路",   u"保俶路",
    u"石桥路",   u"秋涛路",   u"望江路",   u"钱江路",   u"文一西路", u"江南大道", u"建国北路", u"湖墅南路",
};

constexpr const char16_t* kEmployers[] = {
    u"杭州市第一人民医院",
    u"浙江大学",
    u"中国移动杭州分公司",
    u"杭州市公安局",
    u"国家电网杭州供电公司",
    u"杭州市教育局",
    u"中国银行杭州分行",
    u"阿里巴巴集团",
    u"网易(杭州)网络有限公司",
    u"杭州地铁集团",
    u"浙江省人民医院",
    u"杭州师范大学",
    u"中国工商银行杭州分行",
    u"杭州市自来水公司",
    u"杭州汽轮机厂",
    u"西湖区人民政府",
    u"杭州市第二中学",
    u"海康威视",
    u"娃哈哈集团",
    u"杭州联华华商集团",
    u"个体经营",
    u"退休",
    u"杭州日报社",
    u"浙江省电力设计院",
};

constexpr const char16_t* kOrganizations[] = {
    u"杭州绿苑物业服务有限公司", u"杭州安居物业管理有限公司", u"浙江恒信物业服务有限公司",
    u"杭州嘉园物业管理有限公司", u"杭州城东物业服务有限公司",
};

// N is deduced from the array, so a pool can grow without a size constant to keep in step. The
// reference points into the static pool and stays valid.
template <class T, std::size_t N> const T& pick(Rng& rng, const T (&pool)[N]) { return pool[rng.below(N)]; }

QString s(const char16_t* t) { return QString::fromUtf16(t); }

} // namespace

QString personName(Rng& rng)
{
    // Summed on the first call only; the pool is constant, so the total cannot go stale.
    static const int total = [] {
        int t = 0;
        for (const Weighted& w : kSurnames)
            t += w.weight;
        return t;
    }();
    // Walks the table, taking off each weight passed until the draw falls inside an entry. A draw
    // of 100 passes 王 (72), leaving 28, which is below 71 and so selects 李.
    int at = int(rng.below(std::uint32_t(total)));
    const char16_t* surname = kSurnames[0].text;
    for (const Weighted& w : kSurnames) {
        if (at < w.weight) {
            surname = w.text;
            break;
        }
        at -= w.weight;
    }
    QString name = s(surname) + s(pick(rng, kGivenChars));
    // About seven names in ten get a second given character. It is drawn from the same pool
    // independently, so a doubled character can occur.
    if (rng.percent(70))
        name += s(pick(rng, kGivenChars));
    return name;
}

QStringList communityNames(Rng& rng, int count)
{
    std::vector<QString> all;
    for (const char16_t* w : kCommunityWords)
        for (const char16_t* k : kCommunityKinds)
            all.push_back(s(w) + s(k));
    // A Fisher-Yates shuffle: position i swaps with one from 0 to i, so the names taken from the
    // front do not repeat. The whole pool is shuffled whatever the count, so a smaller count gets
    // the beginning of the list a larger one would get from the same Rng state.
    for (std::size_t i = all.size() - 1; i > 0; --i)
        std::swap(all[i], all[rng.below(std::uint32_t(i + 1))]);
    QStringList out;
    // With 240 names in the pool, index 240 takes the first name again with 二期 added. Names stay
    // distinct for counts up to 480.
    for (int i = 0; i < count; ++i) // beyond the pool's size, a second phase of an estate
        out << (std::size_t(i) < all.size() ? all[i] : all[i % all.size()] + s(u"二期"));
    return out;
}

QString streetAddress(Rng& rng)
{
    return s(u"杭州市") + s(pick(rng, kDistricts)) + s(pick(rng, kRoads)) + QString::number(rng.between(1, 388)) +
           s(u"号");
}

// About four residents in ten get an employer; the rest get an empty string. The second draw is
// made only when the first succeeds, so the number of draws varies from call to call.
QString employer(Rng& rng) { return rng.percent(40) ? s(pick(rng, kEmployers)) : QString(); }

QString organizationName(Rng& rng) { return s(pick(rng, kOrganizations)); }

} // namespace tv::gendata
