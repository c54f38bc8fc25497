#pragma once

namespace ZanSystem {

class OL_List;

// Element of an intrusive list (OL_List). An object is in at most one list.
class OL_Object
{
public:
    OL_Object() = default;
    // A copy is a new node: it is in no list.
    OL_Object(const OL_Object&) {}
    OL_Object& operator=(const OL_Object&) { return *this; }

    virtual OL_Object* GetPres();
    virtual OL_Object* GetNext();
    virtual OL_List* GetObjList(OL_Object* obj);
    virtual int Type();
    virtual void Flush();
    virtual ~OL_Object();

    OL_List* GetStoredIn() const { return m_list; }

private:
    friend class OL_List;

    OL_Object* m_next = nullptr;
    OL_Object* m_prev = nullptr;
    OL_List* m_list = nullptr;
};

} // namespace ZanSystem
