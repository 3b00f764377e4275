#pragma once
#include "rng.h"

#include <QString>
#include <QStringList>

namespace tv::gendata {

// Realistic Chinese texts for the generated office, drawn from the given random stream.

// A person's name: a surname by its frequency in the population (now and then a compound
// one) and a one- or two-character given name.
QString personName(Rng& rng);
// `count` different community names ("翠苑小区", "金色家园" …), in a shuffled order.
QStringList communityNames(Rng& rng, int count);
// A street address in the city of the office ("杭州市西湖区文三路188号").
QString streetAddress(Rng& rng);
// An employer, or an empty text for residents who gave none.
QString employer(Rng& rng);
QString organizationName(Rng& rng);

} // namespace tv::gendata
