/*
 * Sets up a settings page whose only content is a tab widget without tabs. Applying and reloading
 * do nothing and validation finds no faulty field, so the page's only later activity is renewing
 * its title when the language changes.
 */
#include "SettingsWidgetImpl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ZanSystem {
namespace Plot {

namespace {

constexpr int kPageWidth = 457;  // px
constexpr int kPageHeight = 281; // px

// Translated at each call, so changeEvent gets the title in the new language.
QString pageTitle()
{
    return QCoreApplication::translate("Plot", "Plot");
}

} // namespace

struct SettingsWidgetImpl::Private
{
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
};

SettingsWidgetImpl::SettingsWidgetImpl(QWidget* parent)
    : SettingsWidget(parent)
    , m_d(new Private)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Plot"));
    resize(kPageWidth, kPageHeight);
    m_d->verticalLayout = new QVBoxLayout(this);
    m_d->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_d->tabWidget = new QTabWidget(this);
    m_d->tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_d->verticalLayout->addWidget(m_d->tabWidget);
    setWindowTitle(pageTitle());
    QMetaObject::connectSlotsByName(this);
    // Reloading comes before the signals are connected, so values filled in here would not count
    // as the user's changes.
    reload();
    connectModifiedSignals();
}

SettingsWidgetImpl::~SettingsWidgetImpl()
{
    // Frees only the struct; the layout and tab widget are children of the page.
    delete m_d;
}

void SettingsWidgetImpl::applyChanges()
{
}

void SettingsWidgetImpl::reload()
{
}

QLineEdit* SettingsWidgetImpl::validateInputs(QString&)
{
    return nullptr;
}

void SettingsWidgetImpl::changeEvent(QEvent* event)
{
    SettingsWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(pageTitle());
}

} // namespace Plot
} // namespace ZanSystem
