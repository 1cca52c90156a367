#include "param/records/PenArray.h"

namespace param {

PenArray::PenArray(int count)
{
    if (count <= 0)
        return;
    resize(static_cast<size_t>(count));
    for (int id = 0; id < count; ++id)
        (*this)[static_cast<size_t>(id)].penId = id;
}

} // namespace param
