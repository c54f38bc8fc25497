#include "OL_Object.h"

namespace ZanSystem {

OL_Object* OL_Object::GetPres()
{
    return m_prev;
}

OL_Object* OL_Object::GetNext()
{
    return m_next;
}

OL_List* OL_Object::GetObjList(OL_Object*)
{
    return nullptr;
}

int OL_Object::Type()
{
    return 0;
}

void OL_Object::Flush()
{
}

OL_Object::~OL_Object() = default;

} // namespace ZanSystem
