/*
 * Interface through which callers push a position or one item's value at a time, leaving display
 * to the implementing class; items are separate bits so that one clearing call can cover several.
 */
#pragma once

#include "GeoPoint2D.h"

#include <QFlags>
#include <QString>

namespace ZanSystem {

// Read-outs of positions, measures and progress for the status bar.
class InfoBox
{
public:
    // One item each: 1 shifted left by the item's index.
    enum ItemFlag {
        ItemX = 0x1,
        ItemY = 0x2,
        ItemDeltaX = 0x4,
        ItemDeltaY = 0x8,
        ItemDistance = 0x10,
        ItemAngle = 0x20,
        ItemAngleX = 0x40,
        ItemOpening = 0x80,
        ItemLength = 0x100,
        ItemDepth = 0x200,
        ItemRadius = 0x400,
        ItemSize = 0x800,
        ItemUnit = 0x1000,
        ItemText = 0x2000,
        ItemMedium = 0x4000,
        ItemSizes = 0x8000,
        ItemWidth = 0x10000,
        ItemHeight = 0x20000,
        ItemLock = 0x40000,
        ItemProgress = 0x80000,
        // Index 20, as 1 shifted left by 20 is 0x100000; an item added after it must raise
        // kItemCount too.
        ItemMessage = 0x100000
    };
    Q_DECLARE_FLAGS(ItemFlags, ItemFlag)

    static constexpr int kItemCount = 21;

    virtual ~InfoBox() = default;

    virtual void setMousePos(const GeoPoint2D& pos) = 0;
    virtual void showItem(ItemFlag item, double value, bool isLength) = 0;
    // A double passed without isLength also lands here and loses its fraction: 2.7 arrives as 2.
    virtual void showItem(ItemFlag item, int value) = 0;
    virtual void showItem(ItemFlag item, const QString& text) = 0;
    virtual void clearItems(QFlags<ItemFlag> items) = 0;
};

} // namespace ZanSystem

// Lets ItemX | ItemY give an ItemFlags of 0x3, which clearItems accepts, instead of a plain int.
Q_DECLARE_OPERATORS_FOR_FLAGS(ZanSystem::InfoBox::ItemFlags)
