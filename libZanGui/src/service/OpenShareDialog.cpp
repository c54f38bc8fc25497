/*
 * Fills a chain of lists in which choosing an entry loads the next: the user brings the shares, a
 * share its stores, a store the table of works. Making the first row of one list current sets off
 * the slot that fills the next. Changing the share also moves the dialog's own session, held in
 * the WorkService, to that share, so works are listed after that login. accept() then closes with
 * the selected work, or first creates a marker for a selected pattern. Ids travel in item data
 * roles, not in the visible text.
 */
#include "OpenShareDialog.h"

#include "MainWindow.h"
#include "Json/xjsonarray.h"
#include "Json/xjsondocument.h"
#include "Json/xjsonobject.h"
#include "service/ShareServiceConstants.h"
#include "service/ShareSignIn.h"
#include "service/SymResponse.h"
#include "service/WorkService.h"
#include "ui_CreateMarker.h"
#include "ui_OpenShareDialog.h"

#include "ConnectorImpl.h"
#include "ZanCoreApplication.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QMap>
#include <QPushButton>

#include <exception>

namespace ZanSystem {

using namespace ShareService;

namespace {
// The meaning depends on the widget: the password on the user item, the share's key on a share,
// the numeric id on a store, the work's uuid on column 0 of the table.
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kLockRole = Qt::UserRole + 2;
// Compared both with the kind the dialog was opened for and with getCurrentApp(), so the two must
// share one numbering.
constexpr int kPatternApp = 1;
constexpr int kMarkerApp = 2;
// Parses the server's text and also prints it. With fixed widths and the year first, sorting a
// time column as text gives time order.
const char kTimePattern[] = "yyyy-MM-dd HH:mm:ss";
constexpr int kTimeColumnWidth = 130; // px
constexpr int kTypeColumnWidth = 50;  // px
const QSize kUserIconSize(120, 70);
const QSize kStoreIconSize(100, 70);
const QSize kUserItemSize(150, 90);
const QSize kStoreItemSize(115, 90);

ZanCoreApplication* app()
{
    return ZanCoreApplication::instance();
}

// Runs a slot's body; what it throws is shown, and the dialog stays usable.
template <class Body>
void guarded(Body body)
{
    // A return inside the body leaves just the body; the caller carries on after guarded().
    // Exceptions must be stopped here because Qt does not support them passing through its event
    // loop.
    try {
        body();
    } catch (const std::exception& e) {
        ShareSignIn::showException(&e);
    } catch (...) {
        ShareSignIn::showException(nullptr);
    }
}

// Lists the stores for a share's key, or the works for a storePath() value. No login, a refused
// request, unreadable JSON and a non-array answer all give an empty array, so callers cannot tell
// them from an empty place. What workList() itself throws goes on to the caller.
XJsonArray getWorkList(WorkService* service, const QString& path)
{
    if (service->token().isEmpty())
        return XJsonArray();
    const QPair<bool, QByteArray> reply = service->workList(path);
    if (!reply.first)
        return XJsonArray();
    SymResponse response;
    try {
        response.setResponse(reply.second);
    } catch (const std::exception&) {
        XJsonParseError error;
        XJsonDocument::fromJson(response.json(), &error);
        app()->displayError(error.errorString(), QString(), nullptr);
        return XJsonArray();
    }
    if (!response.isValid() || !response.jsonDoc().isArray())
        return XJsonArray();
    return response.toArray();
}

// Share "main" with store 7 gives "main.7". One arg() call with both texts replaces in a single
// pass, so a "%2" inside the share's key stays as it is.
QString storePath(const QString& share, const QVariant& store)
{
    return QStringLiteral("%1.%2").arg(share, store.toString());
}

QString localTime(const QString& universal)
{
    QDateTime time = QDateTime::fromString(universal, QLatin1String(kTimePattern));
    if (!time.isValid())
        return QString();
    // Relabels the parsed clock reading as UTC without shifting it; toLocalTime() then does the
    // shift. Two hours ahead of UTC, 12:00:00 becomes 14:00:00. Without this line the UTC reading
    // would be shown as if it were local.
    time.setTimeSpec(Qt::UTC);
    return time.toLocalTime().toString(QLatin1String(kTimePattern));
}

// An unknown code gives an empty text. The row filter, the type sort and accept() all depend on
// these exact words, so translating them would break all three.
QString typeText(const QString& type)
{
    static const QMap<QString, QString> types{{QStringLiteral("P"), QStringLiteral("Pattern")},
                                              {QStringLiteral("M"), QStringLiteral("Marker")}};
    return types.value(type);
}

// Accepts the id as a JSON number or as digits in a string; text that is no number gives 0.
int userId(const XJsonValue& value)
{
    return value.isDouble() ? int(value.toDouble()) : value.toString().toInt();
}

// Asks for the new marker's name and store, and creates the marker work.
class NewMarkerDialog : public ZanDialog
{
public:
    NewMarkerDialog(QWidget* parent, WorkService* service, const QString& share)
        : ZanDialog(parent)
        , m_service(service)
        , m_share(share)
    {
        m_ui.setupUi(this);
    }

    Ui_CreateMarker& ui() { return m_ui; }

    // Returns the field at fault, or null when the input is fine. The result rests on error, which
    // must be empty on entry.
    QLineEdit* doValidateInputs(QString& error) override
    {
        const QString name = m_ui.editName->text();
        if (name.isEmpty()) {
            error = OpenShareDialog::tr("Name cannot be empty.");
        } else {
            // Listed afresh because the store picked here may differ from the one shown in the
            // table. Names clash regardless of case: "Front" blocks "front".
            const XJsonArray works = getWorkList(m_service, storePath(m_share, m_ui.comboStore->currentData()));
            for (int i = 0; i < works.size(); ++i)
                if (works.at(i).toObject().value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0) {
                    error = OpenShareDialog::tr("This location already contains the same name file.");
                    break;
                }
        }
        return error.isEmpty() ? nullptr : m_ui.editName;
    }

    // The work is created before the dialog closes. Invalid input, a refused request or an answer
    // without an id returns early and leaves the dialog open for another try.
    void accept() override
    {
        guarded([this]() {
            if (!validateInputs())
                return;
            const QPair<bool, QByteArray> reply = m_service->createWork(
                storePath(m_share, m_ui.comboStore->currentData()), QStringLiteral("M"), m_ui.editName->text());
            if (!reply.first)
                return;
            const QString id = SymResponse(reply.second).value(QStringLiteral("wrk_uuid")).toString();
            if (id.isEmpty())
                return;
            // The name field doubles as the return value: after success it holds the new work's
            // id, which OpenShareDialog::accept() reads from it.
            m_ui.editName->setText(id);
            QDialog::accept();
        });
    }

private:
    Ui_CreateMarker m_ui;
    WorkService* m_service;
    QString m_share;
};
} // namespace

struct OpenShareDialog::OpenShareDialogUi : public Ui_OpenShareDialog
{
    // Looks each id up once and keeps the name for the dialog's lifetime: 50 works by 3 people
    // cost 3 requests if all are answered. A failed look-up is not stored and yields an empty
    // name.
    QString getUserName(int id)
    {
        if (!m_userNames.contains(id)) {
            const QPair<bool, QByteArray> reply = m_service->userName(QString::number(id));
            // An unparsable answer is a failed look-up: asked again, the list still fills.
            if (reply.first) {
                try {
                    m_userNames.insert(id, SymResponse(reply.second).value(QStringLiteral("name")).toString());
                } catch (const std::exception&) {
                }
            }
        }
        return m_userNames.value(id);
    }

    QMap<int, QString> m_userNames;
    WorkService* m_service = nullptr;
    int m_appKind = 0;
    // Lifts the limit to the session's share, and lets accept() offer a new marker for a selected
    // pattern.
    bool m_browseAll = false;
    QString m_markerId;
};

OpenShareDialog::OpenShareDialog(QWidget* parent, int appKind, bool browseAll)
    : ZanDialog(parent)
    , m_ui(new OpenShareDialogUi)
{
    m_ui->setupUi(this);
    m_ui->m_appKind = appKind;
    m_ui->m_browseAll = browseAll;
    m_ui->m_service = new WorkService(this);
    m_ui->buttonNew->setIcon(QIcon(QStringLiteral(":/images/new.png")));
    m_ui->listUser->setViewMode(QListView::IconMode);
    m_ui->listUser->setIconSize(kUserIconSize);
    m_ui->listUser->setMovement(QListView::Static);
    m_ui->editSearch->setPlaceholderText(tr("Search"));

    const AuthInfo session = ConnectorImpl::instance() ? ConnectorImpl::instance()->authInfo() : AuthInfo();
    m_ui->listUser->clear();
    auto* user = new QListWidgetItem(QIcon(QStringLiteral(":/images/user.png")), session.user);
    user->setToolTip(session.user);
    user->setTextAlignment(Qt::AlignCenter);
    user->setSizeHint(kUserItemSize);
    // Must be set before the item becomes current, since the slots read the password from it to
    // list shares and log in.
    user->setData(kNameRole, session.password);
    user->setFlags(user->flags() & ~Qt::ItemIsSelectable);
    m_ui->listUser->addItem(user);
    // Starts the whole chain of loading from within the constructor, through the slots setupUi()
    // connected by name. The service, the app kind and the browse flag must be in place by now.
    m_ui->listUser->setCurrentItem(user);

    m_ui->buttonBox->button(QDialogButtonBox::Save)->hide();
    m_ui->labelName->hide();
}

OpenShareDialog::~OpenShareDialog()
{
    // Guarded because an exception leaving a destructor ends the program. The service is deleted
    // below even when logging out fails.
    guarded([this]() {
        if (!m_ui->m_service->token().isEmpty())
            m_ui->m_service->logout();
        m_ui->m_service->disconnect();
    });
    delete m_ui->m_service;
}

// Empty unless a user with a password, a share and a work are all chosen.
QString OpenShareDialog::selectedFileId() const
{
    QListWidgetItem* user = m_ui->listUser->currentItem();
    const QList<QTableWidgetItem*> selected = m_ui->tableWork->selectedItems();
    if (!user || user->text().isEmpty() || user->data(kNameRole).toString().isEmpty()
        || !m_ui->listShare->currentItem() || selected.isEmpty())
        return QString();
    // The selected cell can be in another column, but the id sits on column 0.
    QTableWidgetItem* work = m_ui->tableWork->item(selected.first()->row(), 0);
    return work ? work->data(kNameRole).toString() : QString();
}

QString OpenShareDialog::selectedFileName() const
{
    const QList<QTableWidgetItem*> selected = m_ui->tableWork->selectedItems();
    if (selected.isEmpty())
        return QString();
    QTableWidgetItem* work = m_ui->tableWork->item(selected.first()->row(), 0);
    return work ? work->text() : QString();
}

QString OpenShareDialog::markerId() const
{
    return m_ui->m_markerId;
}

// Describes the dialog's own session, whose domain follows the chosen share and can differ from
// that of the ConnectorImpl session.
AbstractService::AuthInfo OpenShareDialog::authInfo() const
{
    return m_ui->m_service ? m_ui->m_service->authInfo() : AuthInfo();
}

QLineEdit* OpenShareDialog::doValidateInputs(QString& error)
{
    return ZanDialog::doValidateInputs(error);
}

void OpenShareDialog::on_listUser_currentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    if (!current)
        return;
    guarded([&]() {
        m_ui->listShare->clear();
        ConnectorImpl* connector = ConnectorImpl::instance();
        const auto shares = connector ? connector->getShares(current->text(), current->data(kNameRole).toString())
                                      : qMakePair(false, QMap<QString, QString>());
        // The share slot ignores a null item, so the stores and works are emptied here. A missing
        // connector also ends in this branch, which is why it can be used unchecked below.
        if (!shares.first) {
            m_ui->listShare->clear();
            m_ui->listStore->clear();
            m_ui->tableWork->clear();
            m_ui->tableWork->setRowCount(0);
            return;
        }
        const QString sessionShare = connector->authInfo().domain;
        for (auto it = shares.second.constBegin(); it != shares.second.constEnd(); ++it) {
            // With app kind 2 and a session on share A, a server offering A and B shows just A;
            // kind 0 or the browse flag shows both.
            if (!m_ui->m_browseAll && m_ui->m_appKind != 0 && !sessionShare.isEmpty() && it.key() != sessionShare)
                continue;
            auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/images/owner_icon.png")), it.value());
            item->setData(kNameRole, it.key());
            m_ui->listShare->addItem(item);
        }
        if (m_ui->listShare->count() > 0)
            m_ui->listShare->setCurrentRow(0);
    });
}

void OpenShareDialog::on_listShare_currentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    QListWidgetItem* user = m_ui->listUser->currentItem();
    if (!current || !user)
        return;
    guarded([&]() {
        m_ui->listStore->clear();
        m_ui->listStore->setViewMode(QListView::IconMode);
        m_ui->listStore->setIconSize(kStoreIconSize);
        m_ui->listStore->setMovement(QListView::Static);
        WorkService* service = m_ui->m_service;
        const QString share = current->data(kNameRole).toString();
        // A session belongs to one share, so another share needs a new login, after the old
        // session is closed. Returning to the same share with a live token reuses it. If no token
        // results, the store list below comes back empty.
        if (service->authInfo().domain != share || service->token().isEmpty()) {
            if (!service->token().isEmpty()) {
                service->logout();
                service->disconnect();
            }
            service->connect(kDefaultHost, kDefaultPort);
            service->login(user->text(), user->data(kNameRole).toString(), share);
        }
        const XJsonArray stores = getWorkList(service, share);
        for (int i = 0; i < stores.size(); ++i) {
            const XJsonObject store = stores.at(i).toObject();
            const QString name = store.value(QStringLiteral("name")).toString();
            auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/images/store.png")), name);
            item->setToolTip(name);
            item->setData(kNameRole, int(store.value(QStringLiteral("uuid")).toDouble()));
            item->setTextAlignment(Qt::AlignCenter);
            item->setSizeHint(kStoreItemSize);
            m_ui->listStore->addItem(item);
        }
        // Without stores nothing becomes current and no signal comes, so the slot is called by
        // hand to remove the previous share's works.
        if (m_ui->listStore->count() > 0)
            m_ui->listStore->setCurrentRow(0);
        else
            on_listStore_currentItemChanged(nullptr, nullptr);
    });
}

// Rebuilds the table from scratch; a null item or no current share leaves it without rows and
// columns.
void OpenShareDialog::on_listStore_currentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    guarded([&]() {
        QTableWidget* table = m_ui->tableWork;
        // Sorting stays off while rows are filled: otherwise setItem() could move a row at once,
        // and the remaining cells would land in another work's row.
        table->setSortingEnabled(false);
        table->clear();
        table->setRowCount(0);
        table->setColumnCount(0);
        QListWidgetItem* share = m_ui->listShare->currentItem();
        if (!current || !share)
            return;
        table->setColumnCount(6);
        table->setHorizontalHeaderLabels({tr("Work Name"), tr("Type"), tr("Modified by"), tr("Modified"),
                                          tr("Owner"), tr("Created")});
        // The widths must follow setColumnCount(6), as the header has no sections to resize before
        // that.
        QHeaderView* header = table->horizontalHeader();
        header->setSectionsClickable(true);
        header->resizeSection(5, kTimeColumnWidth);
        header->resizeSection(3, kTimeColumnWidth);
        header->resizeSection(1, kTypeColumnWidth);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setSortIndicatorShown(true);

        const XJsonArray works = getWorkList(m_ui->m_service, storePath(share->data(kNameRole).toString(),
                                                                        current->data(kNameRole)));
        table->setRowCount(works.size());
        m_ui->labelInfo->setText(tr("Total: ") + QString::number(works.size()));
        const int running = ZanCoreApplication::getCurrentApp();
        for (int row = 0; row < works.size(); ++row) {
            const XJsonObject work = works.at(row).toObject();
            const QString type = typeText(work.value(QStringLiteral("type")).toString());
            bool pickable = true;
            // Patterns win: if either the opening kind or the running application is 1, just
            // patterns can be picked, even when the dialog was opened with kind 2. If neither
            // constant applies, every row stays pickable.
            if (m_ui->m_appKind == kPatternApp || running == kPatternApp)
                pickable = type == QLatin1String("Pattern");
            else if (m_ui->m_appKind == kMarkerApp)
                pickable = type == QLatin1String("Marker");

            const QString name = work.value(QStringLiteral("name")).toString();
            auto* item = new QTableWidgetItem(
                QIcon(type == QLatin1String("Pattern") ? QStringLiteral(":/images/doc_sty.png")
                                                       : QStringLiteral(":/images/doc_mar.png")),
                name);
            item->setToolTip(name);
            item->setData(kNameRole, work.value(QStringLiteral("uuid")).toString());
            item->setData(kLockRole, work.value(QStringLiteral("is_locked")).toBool());
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // Holds columns 1 to 5, hence the shift by one below: column 3, the modified time, is
            // cells.at(2).
            const QList<QPair<QString, int>> cells{
                {type, Qt::AlignLeft | Qt::AlignVCenter},
                {m_ui->getUserName(userId(work.value(QStringLiteral("modified_by")))), Qt::AlignLeft | Qt::AlignVCenter},
                {localTime(work.value(QStringLiteral("modified")).toString()), Qt::AlignCenter},
                {m_ui->getUserName(userId(work.value(QStringLiteral("owner")))), Qt::AlignLeft | Qt::AlignVCenter},
                {localTime(work.value(QStringLiteral("created")).toString()), Qt::AlignCenter}};
            table->setItem(row, 0, item);
            for (int column = 1; column <= cells.size(); ++column) {
                auto* cell = new QTableWidgetItem(cells.at(column - 1).first);
                cell->setTextAlignment(cells.at(column - 1).second);
                table->setItem(row, column, cell);
            }
            // Runs after the whole row is set, because item() is null for an empty cell. Without
            // flags a cell cannot be selected, so accept() cannot take this work.
            if (!pickable)
                for (int column = 0; column < table->columnCount(); ++column)
                    table->item(row, column)->setFlags(Qt::NoItemFlags);
        }
        table->setSortingEnabled(true);
        // Descending text order puts "Pattern" before "Marker" and unknown types last.
        table->sortItems(1, Qt::DescendingOrder);
    });
}

void OpenShareDialog::on_tableWork_itemClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    QTableWidgetItem* work = m_ui->tableWork->item(item->row(), 0);
    const bool locked = work && work->data(kLockRole).toBool();
    m_ui->buttonLock->setEnabled(locked);
    m_ui->buttonLock->setIcon(locked ? QIcon(QStringLiteral(":/images/locked.png")) : QIcon());
}

// Checks the lock flag itself, so a second click after a successful unlock does nothing.
void OpenShareDialog::on_buttonLock_clicked()
{
    const int row = m_ui->tableWork->currentRow();
    QTableWidgetItem* work = row >= 0 ? m_ui->tableWork->item(row, 0) : nullptr;
    if (!work || !work->data(kLockRole).toBool())
        return;
    guarded([&]() {
        if (!app()->confirmContinue(tr("This work has been locked. Continue to unlock?"), QString(), nullptr))
            return;
        if (m_ui->m_service->unlock(work->data(kNameRole).toString()).first)
            work->setData(kLockRole, false);
    });
}

// Hides rows instead of removing them. A match in one column is enough, so "pat" keeps the rows of
// type Pattern, and an empty text shows them all again.
void OpenShareDialog::on_editSearch_textChanged(const QString& text)
{
    QTableWidget* table = m_ui->tableWork;
    for (int row = 0; row < table->rowCount(); ++row) {
        bool found = text.isEmpty();
        for (int column = 0; !found && column < table->columnCount(); ++column) {
            const QTableWidgetItem* cell = table->item(row, column);
            found = cell && cell->text().contains(text, Qt::CaseInsensitive);
        }
        table->setRowHidden(row, !found);
    }
}

void OpenShareDialog::on_buttonNew_clicked()
{
    QListWidgetItem* share = m_ui->listShare->currentItem();
    QListWidgetItem* store = m_ui->listStore->currentItem();
    if (!share || !store)
        return;
    guarded([&]() {
        const QString name = QInputDialog::getText(this, tr("New File"), tr("File Name:"), QLineEdit::Normal, QString());
        // Cancelling the input also gives an empty name.
        if (name.isEmpty())
            return;
        QTableWidget* table = m_ui->tableWork;
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (table->item(row, column) && table->item(row, column)->text() == name) {
                    app()->displayWarning(tr("This location already contains the same name file."), QString(), nullptr);
                    return;
                }
        const QString type = ZanCoreApplication::getCurrentApp() == kMarkerApp ? QStringLiteral("M") : QStringLiteral("P");
        // The current store has not changed, so no signal would reload the table; calling the slot
        // directly makes the new work appear.
        if (m_ui->m_service->createWork(storePath(share->data(kNameRole).toString(), store->data(kNameRole)), type, name)
                .first)
            on_listStore_currentItemChanged(store, nullptr);
    });
}

// Ends the ConnectorImpl session, and only if the main window agrees to close its file. The dialog
// is rejected either way once the question is confirmed; its own session ends in the destructor.
void OpenShareDialog::on_listUser_itemDoubleClicked(QListWidgetItem*)
{
    guarded([&]() {
        if (!app()->confirmContinue(tr("Are you sure you want to log off?"), QString(), nullptr))
            return;
        auto* window = qobject_cast<MainWindow*>(app()->mainWindow());
        if (window && window->onFileClose() && ConnectorImpl::instance())
            ConnectorImpl::instance()->logout();
        reject();
    });
}

void OpenShareDialog::on_tableWork_itemDoubleClicked(QTableWidgetItem*)
{
    accept();
}

void OpenShareDialog::accept()
{
    const QList<QTableWidgetItem*> selected = m_ui->tableWork->selectedItems();
    if (selected.isEmpty())
        return;
    // The flag survives only for a pattern picked while the marker application runs: "Pattern"
    // contains a capital P, "Marker" does not. Any other choice closes the dialog directly below.
    if (QTableWidgetItem* type = m_ui->tableWork->item(selected.first()->row(), 1)) {
        if (!(type->text().contains(QLatin1Char('P')) && ZanCoreApplication::getCurrentApp() == kMarkerApp))
            m_ui->m_browseAll = false;
    }
    if (!m_ui->m_browseAll) {
        QDialog::accept();
        return;
    }
    QListWidgetItem* share = m_ui->listShare->currentItem();
    QListWidgetItem* store = m_ui->listStore->currentItem();
    if (!share || !store) {
        QDialog::accept();
        return;
    }
    // Cancelling the marker dialog leaves this one open with its selection.
    guarded([&]() {
        NewMarkerDialog marker(this, m_ui->m_service, share->data(kNameRole).toString());
        const XJsonArray stores = getWorkList(m_ui->m_service, share->data(kNameRole).toString());
        for (int i = 0; i < stores.size(); ++i) {
            const XJsonObject entry = stores.at(i).toObject();
            marker.ui().comboStore->addItem(entry.value(QStringLiteral("name")).toString(),
                                            int(entry.value(QStringLiteral("uuid")).toDouble()));
        }
        // Preselects the store being browsed; if its name is not in the list, findText() gives -1
        // and no store is selected.
        marker.ui().comboStore->setCurrentIndex(marker.ui().comboStore->findText(store->text()));
        if (marker.exec() != QDialog::Accepted)
            return;
        // By now the field holds the new marker's id, not the typed name.
        m_ui->m_markerId = marker.ui().editName->text();
        QDialog::accept();
    });
}

} // namespace ZanSystem
