/*
 * Applies a size operation to all the points of a piece and pairs the operations up in two guards:
 * Irregular runs setIrregular then tryRegular, Swap runs swap then swapBack. The per-point
 * functions skip a null piece, but the guards keep raw pointers, so the piece and the gradation
 * must outlive them.
 */
#include "PieceSizes.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"

namespace ZanSystem {

void PieceSizes::setIrregular(CDbGroupObject* piece, const GradationData* gradation)
{
    if (piece) {
        for (CDbPointZAN* p : piece->allPoints())
            CDbPointZAN::setVectorInIrregular(p, gradation);
    }
}

void PieceSizes::setRegular(CDbGroupObject* piece)
{
    if (piece) {
        for (CDbPointZAN* p : piece->allPoints())
            p->destroyVectorInRegular();
    }
}

void PieceSizes::tryRegular(CDbGroupObject* piece, const GradationData* gradation)
{
    if (piece) {
        for (CDbPointZAN* p : piece->allPoints())
            p->tryResetGradationInRegular(gradation);
    }
}

void PieceSizes::swap(CDbGroupObject* piece, short sizeNumber)
{
    if (piece) {
        for (CDbPointZAN* p : piece->allPoints())
            CDbPointZAN::swapEvolutionMedium(p, sizeNumber);
    }
}

void PieceSizes::swapBack(CDbGroupObject* piece, short sizeNumber)
{
    if (piece) {
        for (CDbPointZAN* p : piece->allPoints())
            CDbPointZAN::recalculateEvolution(p, sizeNumber);
    }
}

void PieceSizes::againObjects(CDbGroupObject* piece, bool irregular, const GradationData* gradation)
{
    // The piece must not be null here, since the constructor uses it at once.
    struct Busy
    {
        CDbGroupObject* piece;
        explicit Busy(CDbGroupObject* p) : piece(p) { piece->setBusy(1); }
        ~Busy() { piece->setBusy(0); }
    } busy(piece);
    piece->againObjects(irregular, gradation, true);
}

PieceSizes::Irregular::Irregular(CDbGroupObject* piece, const GradationData* gradation, bool active)
    : m_piece(piece), m_gradation(gradation), m_active(active)
{
    // With active false the guard does nothing at either end, so a caller can declare it
    // unconditionally and let the flag decide.
    if (m_active)
        setIrregular(m_piece, m_gradation);
}

PieceSizes::Irregular::~Irregular()
{
    // The way back is tryRegular, which gives each point the gradation, not setRegular, which
    // takes none.
    if (m_active)
        tryRegular(m_piece, m_gradation);
}

PieceSizes::Swap::Swap(CDbGroupObject* piece, short sizeNumber, bool active)
    : m_piece(piece), m_size(sizeNumber), m_active(active)
{
    if (m_active)
        swap(m_piece, m_size);
}

PieceSizes::Swap::~Swap()
{
    // The size is the one stored at construction, so the points are recalculated for the same size
    // that was swapped in.
    if (m_active)
        swapBack(m_piece, m_size);
}

} // namespace ZanSystem
