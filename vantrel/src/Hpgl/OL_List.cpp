/*
 * Links, unlinks and splices objects that carry their own list pointers. The sentinel closes the
 * ring, so linking needs no special case for an empty list or for either end. An object's m_list
 * decides membership, which makes the checks constant in time, and it must change together with
 * the links and m_count.
 */
#include "OL_List.h"

namespace ZanSystem {

OL_List::OL_List()
    : m_sentinel(new OL_Object)
{
    m_sentinel->m_next = m_sentinel;
    m_sentinel->m_prev = m_sentinel;
    m_sentinel->m_list = this;
}

OL_List::~OL_List()
{
    // Elements stay alive; they only forget this list.
    OL_Object* o = m_sentinel->m_next;
    while (o != m_sentinel) {
        OL_Object* next = o->m_next;
        o->m_list = nullptr;
        o->m_next = nullptr;
        o->m_prev = nullptr;
        o = next;
    }
    // The sentinel's m_list still points here, so its destructor calls GoOut, which turns it away
    // because IsElement excludes the sentinel.
    delete m_sentinel;
}

bool OL_List::IsElement(const OL_Object* obj) const
{
    return obj && obj != m_sentinel && obj->m_list == this;
}

void OL_List::LinkAfter(OL_Object* obj, OL_Object* after)
{
    // after->m_next must be read for both new links before it is overwritten.
    obj->m_prev = after;
    obj->m_next = after->m_next;
    after->m_next->m_prev = obj;
    after->m_next = obj;
    obj->m_list = this;
    ++m_count;
}

void OL_List::Append(OL_List* other)
{
    if (!other || other == this || other->m_count == 0)
        return;
    OL_Object* first = other->m_sentinel->m_next;
    OL_Object* last = other->m_sentinel->m_prev;
    // The splice itself is constant in time, but each element has to learn its new owner, so the
    // cost grows with the other list.
    for (OL_Object* o = first; o != other->m_sentinel; o = o->m_next)
        o->m_list = this;
    OL_Object* tail = m_sentinel->m_prev;
    tail->m_next = first;
    first->m_prev = tail;
    last->m_next = m_sentinel;
    m_sentinel->m_prev = last;
    m_count += other->m_count;
    other->m_sentinel->m_next = other->m_sentinel;
    other->m_sentinel->m_prev = other->m_sentinel;
    other->m_count = 0;
}

// Moves rather than copies: the other list ends up empty. Nothing happens unless this list is
// empty.
void OL_List::CopyFrom(OL_List* other)
{
    if (m_count != 0 || !other || other->m_count == 0)
        return;
    Append(other);
}

bool OL_List::Replace(OL_Object* a, OL_Object* b)
{
    if (!a || a->m_list || !IsElement(b))
        return false;
    // The count stays the same, as one element leaves for the one that enters.
    a->m_prev = b->m_prev;
    a->m_next = b->m_next;
    b->m_prev->m_next = a;
    b->m_next->m_prev = a;
    a->m_list = this;
    b->m_list = nullptr;
    return true;
}

void OL_List::Clear()
{
}

bool OL_List::IsInList(OL_Object* obj) const
{
    return obj && obj->m_list == this;
}

// Undoes a GoOut: the object goes back behind the neighbour it still remembers, which must exist
// and be in this list. The sentinel also carries m_list, so a former head can return.
bool OL_List::GoIn(OL_Object* obj)
{
    if (!obj || obj->m_list || !obj->m_prev || obj->m_prev->m_list != this)
        return false;
    LinkAfter(obj, obj->m_prev);
    return true;
}

OL_Object* OL_List::GoOut(OL_Object* obj)
{
    if (!IsElement(obj) || m_count <= 0)
        return nullptr;
    OL_Object* prev = obj->m_prev;
    prev->m_next = obj->m_next;
    obj->m_next->m_prev = prev;
    // The object's own m_next and m_prev stay set on purpose of GoIn, which needs m_prev.
    obj->m_list = nullptr;
    --m_count;
    // For a former head this is the sentinel, so null only means that the object was not removed.
    return prev;
}

bool OL_List::AddTail(OL_Object* obj)
{
    if (!obj || obj->m_list)
        return false;
    LinkAfter(obj, m_sentinel->m_prev);
    return true;
}

OL_Object* OL_List::FindObject(OL_Object* obj) const
{
    return IsElement(obj) ? obj : nullptr;
}

OL_Object* OL_List::GetHead() const
{
    return m_count ? m_sentinel->m_next : nullptr;
}

OL_Object* OL_List::GetTail() const
{
    return m_count ? m_sentinel->m_prev : nullptr;
}

OL_Object* OL_List::GetNext(OL_Object* obj) const
{
    if (!IsElement(obj) || obj->m_next == m_sentinel)
        return nullptr;
    return obj->m_next;
}

OL_Object* OL_List::GetPres(OL_Object* obj) const
{
    if (!IsElement(obj) || obj->m_prev == m_sentinel)
        return nullptr;
    return obj->m_prev;
}

bool OL_List::InsertFront(OL_Object* obj, OL_Object* before)
{
    if (!obj || obj->m_list || !IsElement(before))
        return false;
    LinkAfter(obj, before->m_prev);
    return true;
}

} // namespace ZanSystem
