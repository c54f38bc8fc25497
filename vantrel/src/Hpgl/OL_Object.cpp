#include "OL_Object.h"

#include "OL_List.h"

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

OL_Object::~OL_Object()
{
    // A list must never keep a deleted element.
    if (m_list)
        m_list->GoOut(this);
}

} // namespace ZanSystem
