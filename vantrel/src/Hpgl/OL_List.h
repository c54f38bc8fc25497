/*
 * Declares the list whose links live inside the elements, so adding one allocates nothing and an
 * object can be in one list at a time. Whoever creates the elements stays responsible for deleting
 * them; a deleted element takes itself out through GoOut.
 */
#pragma once

#include "OL_Object.h"

namespace ZanSystem {

// Circular intrusive list through an owned sentinel. The base list never
// deletes its elements; derived lists decide.
class OL_List
{
public:
    OL_List();
    // Two lists cannot share elements, since each has a single owner pointer and one pair of
    // links.
    OL_List(const OL_List&) = delete;
    OL_List& operator=(const OL_List&) = delete;

    virtual void Append(OL_List* other);
    virtual void CopyFrom(OL_List* other);
    virtual bool Replace(OL_Object* a, OL_Object* b);
    virtual void Clear();
    virtual bool IsInList(OL_Object* obj) const;
    virtual bool GoIn(OL_Object* obj);
    virtual OL_Object* GoOut(OL_Object* obj);
    virtual bool AddTail(OL_Object* obj);
    virtual OL_Object* FindObject(OL_Object* obj) const;
    virtual ~OL_List();

    OL_Object* GetHead() const;
    OL_Object* GetTail() const;
    OL_Object* GetNext(OL_Object* obj) const;
    OL_Object* GetPres(OL_Object* obj) const;
    int Count() const { return m_count; }
    bool InsertFront(OL_Object* obj, OL_Object* before);

private:
    bool IsElement(const OL_Object* obj) const;
    void LinkAfter(OL_Object* obj, OL_Object* after);

    // Its m_next is the head and its m_prev the tail; with no elements both point to itself.
    OL_Object* m_sentinel;
    int m_count = 0;
};

} // namespace ZanSystem
