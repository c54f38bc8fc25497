#pragma once

namespace ZanSystem {

// What builds the seams of the pieces a document library reads.
class SewingCreator
{
public:
    explicit constexpr SewingCreator(const char* kind) : m_kind(kind) {}
    const char* kind() const { return m_kind; }

private:
    const char* m_kind;
};

// The pattern database's seams: one process-wide creator, set by the
// document library before it loads a document.
class Sewing
{
public:
    static void setCreator(const SewingCreator* creator);
    static const SewingCreator* creator();
};

// The seams of the marker documents and of the database's own pieces.
extern const SewingCreator creatorSewingStandard;

} // namespace ZanSystem
