#pragma once

#include <QDialog>

class QLineEdit;
class QPainter;

namespace ZanSystem {

class ZanValidatorBase;

// Base of the system's dialogs: numeric line edits are checked before the
// dialog accepts, and the first invalid one is marked with what is wrong.
class ZanDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZanDialog(QWidget* parent = nullptr);
    ~ZanDialog() override;

    void accept() override;
    virtual QLineEdit* doValidateInputs(QString& message);
    virtual void connectModifiedSignals();

    bool isValidNumber(const QString& text, const ZanValidatorBase& validator, QString& message) const;
    // Restores the stored state; from then on each accept() stores it.
    void loadPreviousState();
    static void drawLinearDim(QPainter& painter, int length);

signals:
    void valueChanged();

public slots:
    bool validateInputs();
    bool validateInput(QLineEdit* edit, const ZanValidatorBase* validator);
    bool validateInput(QLineEdit* edit);

private slots:
    void onInvalidValueEdited();

private:
    void markInvalid(QLineEdit* edit, const QString& message);

    bool m_rememberState;
};

} // namespace ZanSystem
