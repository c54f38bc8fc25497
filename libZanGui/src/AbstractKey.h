#pragma once

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace ZanSystem {

// One command of a keypad, also fired from the keyboard.
class AbstractKey : public QObject
{
    Q_OBJECT
public:
    AbstractKey();
    ~AbstractKey() override;

    virtual std::string id() = 0;
    virtual std::string group() = 0;
    virtual QString iconPath() = 0;
    virtual QString toolTip() = 0;
    virtual quint16 row() = 0;
    virtual quint16 column() = 0;
    virtual void setRow(quint16 row) = 0;
    virtual void setColumn(quint16 column) = 0;
    virtual quint16 rowSpan() = 0;
    virtual quint16 columnSpan() = 0;
    virtual void setRowSpan(quint16 span) = 0;
    virtual void setColumnSpan(quint16 span) = 0;
    // Any one of these Qt key codes fires the key.
    virtual std::vector<unsigned int> keyCodes() = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void select() = 0;
    virtual bool handleKey(bool pressed, unsigned int key) = 0;
    // Kept for the modules built against this interface; nothing calls it.
    virtual void reservedOperation() = 0;
    virtual void setKeyEnable(bool enable);
    virtual void setKeyVisible(bool visible);

signals:
    void click();
    void setEnabled(bool enabled);
    void setVisible(bool visible);
};

typedef boost::shared_ptr<AbstractKey> AbstractKeyPtr;

} // namespace ZanSystem
