#pragma once
#include "store/field.h"

#include <QStringView>
#include <stdexcept>

namespace tv::gendata {

// The position of a field of a schema table; the generator names only fields that exist.
inline int fieldOf(const FieldList& fields, const char16_t* name)
{
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[i].name == QStringView(name))
            return i;
    throw std::logic_error("the generator names a field its table lacks");
}

} // namespace tv::gendata
