#pragma once

namespace ZanSystem {

class CDbGroupObject;
class CDbPointZAN;
class GradationData;

// Switches every point of a piece between its sizes (numbered from 1 at the
// points, from 0 in the model). The guards undo what they did when they go,
// on an error too, so the piece is never left in another size.
class PieceSizes
{
public:
    static void setIrregular(CDbGroupObject* piece, const GradationData* gradation);
    static void setRegular(CDbGroupObject* piece);
    static void tryRegular(CDbGroupObject* piece, const GradationData* gradation);
    static void swap(CDbGroupObject* piece, short sizeNumber);
    static void swapBack(CDbGroupObject* piece, short sizeNumber);
    // The piece's objects recomputed with its busy flag raised; the flag is
    // lowered on every way out.
    static void againObjects(CDbGroupObject* piece, bool irregular, const GradationData* gradation);

    // Irregular form for as long as it lives.
    class Irregular
    {
    public:
        Irregular(CDbGroupObject* piece, const GradationData* gradation, bool active = true);
        ~Irregular();
        Irregular(const Irregular&) = delete;
        Irregular& operator=(const Irregular&) = delete;

    private:
        CDbGroupObject* m_piece;
        const GradationData* m_gradation;
        bool m_active;
    };

    // The piece standing in size `sizeNumber` for as long as it lives.
    class Swap
    {
    public:
        Swap(CDbGroupObject* piece, short sizeNumber, bool active = true);
        ~Swap();
        Swap(const Swap&) = delete;
        Swap& operator=(const Swap&) = delete;

    private:
        CDbGroupObject* m_piece;
        short m_size;
        bool m_active;
    };
};

} // namespace ZanSystem
