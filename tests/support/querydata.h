#pragma once
// Residents of two communities and of one whose community was deleted, with their bills, for
// the tests of the payment status query: CounterData's office plus the rows below.
#include "support/counterdata.h"

namespace tv::test {

class QueryData : public CounterData {
public:
    QueryData()
    {
        // 030101101 lives in community 03, which xq no longer holds; 010103301 has no bill.
        office.putResidents({OfficeData::resident("030101101", "王五"), OfficeData::resident("010103301", "赵六")});
        putBills({
            {billNo("010101101", "0001", 100), "010101101", "水费", "12.34"},
            {billNo("010101101", "0001", 101), "010101101", "水费", "5.00", true},
            {billNo("010101101", "0002", 100), "010101101", "电费", "0.49"},
            {billNo("010102201", "0002", 100), "010102201", "电费", "100.26"},
            {billNo("020201102", "0001", 100), "020201102", "水费", "7.50"},
            {billNo("030101101", "0001", 100), "030101101", "水费", "3.33"},
            {billNo("990101101", "0001", 100), "990101101", "水费", "1000.00"}, // nobody's
        });
    }
};

} // namespace tv::test
