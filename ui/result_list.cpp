/*
 * ResultModel holds the rows in a ListCells table and shows them to Qt as a flat table of
 * listColumnCount columns, and ResultList is the QTableView built over one such model of its own.
 * Writes go through appendRow, appendRows, setCell and removeAllRows, each wrapped in the model's
 * insert, reset or dataChanged notifications so the view stays in step, while data() hands out a
 * cell's text through toQString. The view reshapes keyboard moves so the current cell keeps off
 * the label column, turns the menu keys, Enter, double clicks and registered command keys into
 * signals or actions, and shows tooltips only for name and link cells whose text is cut.
 */
#include "ui/result_list.h"

#include <QColor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringView>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

#include <array>
#include <utility>

#include "text/link_text.h"
#include "ui/program_text.h"

namespace {

// The first column has an empty title and, below, a width of 0, so it takes no room.
constexpr std::array<QStringView, listColumnCount> columnTitles{
    u"", u"序号", u"更新时间", u"文件大小", u"文件名称", u"磁力链接"};

// Starting widths in pixels, applied by setUpColumns.
constexpr std::array<int, listColumnCount> columnWidths{0, 50, 130, 100, 400, 300};

}  // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

int ResultModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows: any valid parent gets 0.
    return parent.isValid() ? 0 : int(cells_.rowCount());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : listColumnCount;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    // Invalid or out-of-range indexes, including the default index with row -1, give an empty
    // QVariant for every role.
    if (!holds(index.row(), index.column())) return {};
    switch (role) {
        case Qt::DisplayRole:
            return toQString(cells_.text(size_t(index.row()), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        // Every cell asks for the same fixed colours, whatever the palette.
        case Qt::BackgroundRole:
            return QColor(255, 255, 0);
        case Qt::ForegroundRole:
            return QColor(0, 0, 0);
        default:
            return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal header has data; the vertical one is hidden in setUpRows.
    if (orientation != Qt::Horizontal || section < 0 || section >= listColumnCount) return {};
    if (role == Qt::DisplayRole) return columnTitles[section].toString();
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Cells can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int ResultModel::appendRow() {
    const int row = int(cells_.rowCount());
    // beginInsertRows must come before the change and endInsertRows after it, so the view updates
    // its row count and selection in step.
    beginInsertRows({}, row, row);
    cells_.appendEmptyRow();
    endInsertRows();
    return row;
}

void ResultModel::appendRows(ListRows rows) {
    // An empty batch returns early, since it would announce a range whose last row is before its
    // first. Example: with 10 rows held and 3 appended, rows 10 to 12 are announced.
    if (rows.rowCount() == 0) return;
    const int first = int(cells_.rowCount());
    beginInsertRows({}, first, first + int(rows.rowCount()) - 1);
    cells_.appendRows(std::move(rows));
    endInsertRows();
}

void ResultModel::removeAllRows() {
    // A reset drops every row and the selection at once, instead of one removal per row.
    beginResetModel();
    cells_.clear();
    endResetModel();
}

void ResultModel::setCell(int row, int column, std::string_view text) {
    // An out-of-range write is dropped before any signal, so dataChanged never names an index that
    // does not exist.
    if (!holds(row, column)) return;
    cells_.set(size_t(row), column, text);
    const QModelIndex changed = index(row, column);
    // Only the display text changes; colours and alignment are constant.
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

std::string ResultModel::cell(int row, int column) const {
    return holds(row, column) ? std::string(cells_.text(size_t(row), column)) : std::string();
}

bool ResultModel::holds(int row, int column) const {
    // The row is compared as size_t only after the sign check, so a negative row never wraps to a
    // large number.
    return row >= 0 && size_t(row) < cells_.rowCount() && column >= 0 && column < listColumnCount;
}

// The model is a child of the view and is deleted with it; setModel comes first so that the header
// has this model's sections when setUpColumns sizes them.
ResultList::ResultList(QWidget* parent) : QTableView(parent), model_(new ResultModel(this)) {
    setModel(model_);
    setUpColumns();
    setUpRows();
    setUpLook();
}

QModelIndex ResultList::cellOfRow(int row) const {
    const int column = currentIndex().column();
    // Example: with the current cell in column 3, the row's column 3 is used; with no current
    // index, column() is -1, never above labelColumn, so the name column is used.
    return model_->index(row, column > labelColumn ? column : int(nameColumn));
}

QModelIndex ResultList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rows = model_->rowCount();
    // An empty list has no cell to move to; the invalid index means no move.
    if (rows == 0) return {};
    // From no current row, any key starts at the first row.
    if (!currentIndex().isValid()) return model_->index(0, nameColumn);
    // The base class's Home and End stay in the row and move across columns; here they change row
    // instead and keep the column.
    switch (action) {
        case MoveHome:
            return cellOfRow(0);
        case MoveEnd:
            return cellOfRow(rows - 1);
        default:
            break;
    }
    const QModelIndex moved = QTableView::moveCursor(action, modifiers);
    // Left from the first column with a text would land in the label column: it stays.
    if (moved.isValid() && moved.column() == labelColumn) return cellOfRow(moved.row());
    return moved;
}

void ResultList::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Only keyboard focus selects: focus from a mouse press or for any other reason leaves the
    // selection as it is.
    const bool byKeyboard = event->reason() == Qt::TabFocusReason ||
                            event->reason() == Qt::BacktabFocusReason ||
                            event->reason() == Qt::ShortcutFocusReason;
    if (!byKeyboard || model_->rowCount() == 0 || selectionModel()->hasSelection()) return;
    // A current row is kept when there is one, so coming back to the list does not jump to the
    // top.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    selectionModel()->setCurrentIndex(
        model_->index(row, nameColumn),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ResultList::mouseReleaseEvent(QMouseEvent* event) {
    // The base class handles the release first, so the selection has changed before rightClicked;
    // a release outside the viewport raises nothing.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton &&
        viewport()->rect().contains(event->position().toPoint()))
        emit rightClicked();
}

void ResultList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // A double click below the last row hits no index and raises nothing.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit rowActivated();
}

namespace {

bool isMenuKey(const QKeyEvent* event) {
    // Shift+F10 must carry Shift alone: Ctrl+Shift+F10 is not a menu key.
    return event->key() == Qt::Key_Menu ||
           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

// Return, or Enter on the keypad, with no modifier besides the keypad's own.
bool isEnterKey(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

void ResultList::addCommandKeys(QList<QKeySequence> keys, QAction* command) {
    // The action is held through QPointer, so one deleted later reads as null and is skipped in
    // triggerCommandKey.
    commandKeys_.emplace_back(std::move(keys), command);
}

bool ResultList::triggerCommandKey(const QKeyEvent* event) {
    // Matched as the toolkit matches its standard keys: the keypad's modifier
    // does not count.
    const int combined =
        event->keyCombination().toCombined() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    // Example: Ctrl+Enter on the keypad matches a registered Ctrl+Enter.
    const QKeySequence pressed(QKeyCombination::fromCombined(combined));
    // The first registration that holds the key wins; later ones for the same key are never
    // reached.
    for (const auto& [keys, command] : commandKeys_)
        if (command && keys.contains(pressed)) {
            command->trigger();
            return true;
        }
    return false;
}

void ResultList::keyPressEvent(QKeyEvent* event) {
    // Order matters: the menu keys first, then the command keys, then Enter, so a command
    // registered for Return takes it before rowActivated.
    if (isMenuKey(event)) {
        event->accept();
        emit menuKeyPressed();
    } else if (triggerCommandKey(event)) {
        event->accept();
    } else if (isEnterKey(event)) {
        event->accept();
        // Holding Enter accepts every repeat but raises rowActivated once per press.
        if (!event->isAutoRepeat()) emit rowActivated();
    } else {
        // Other keys, such as the arrows, go to the view, which calls moveCursor.
        QTableView::keyPressEvent(event);
    }
}

namespace {

// The link's tooltip shows it as the copy command gives it.
QString tooltipLink(const QString& cellText) {
    // The cell's text goes to linkAsCopied as UTF-8 bytes, and its answer is read back as UTF-8.
    const QByteArray link = cellText.toUtf8();
    return QString::fromStdString(linkAsCopied({link.data(), std::size_t(link.size())}));
}

}  // namespace

bool ResultList::viewportEvent(QEvent* event) {
    // A tooltip event is always consumed here, so the base class never shows a tooltip over the
    // rows.
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // Outside any cell the index is invalid, its column -1 and its text empty, so cut is false and
    // any tooltip is hidden.
    const QString text = index.data().toString();
    // The room the cell's text has: its width less the margins the style draws.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Example: in a 400-pixel name column with a style margin of 2, margin is 3 and the room is
    // 394 pixels, so a name 395 pixels wide shows a tooltip and one of 394 does not.
    const bool cut =
        (index.column() == nameColumn || index.column() == linkColumn) &&
        fontMetrics().horizontalAdvance(text) > columnWidth(index.column()) - 2 * margin;
    if (cut) {
        const QString shown = index.column() == linkColumn ? tooltipLink(text) : text;
        // Written out as rich text, so that a '<' in a name or link is shown as
        // itself and never read as markup.
        QToolTip::showText(help->globalPos(),
                           Qt::convertFromPlainText(shown.left(tooltipCharacters)), viewport(),
                           visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

void ResultList::setUpColumns() {
    QHeaderView* header = horizontalHeader();
    // Columns can be dragged into a new order, but a header click neither sorts nor selects.
    header->setSectionsMovable(true);
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // A minimum of 0 lets the label column keep its width of 0; any larger minimum would widen it.
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < listColumnCount; ++column)
        header->resizeSection(column, columnWidths[column]);
    setSortingEnabled(false);
}

void ResultList::setUpRows() {
    QHeaderView* rows = verticalHeader();
    rows->hide();
    // One fixed height for every row, so the view never measures rows one by one.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(0);
    // Derived from the font at construction; a later font change does not resize the rows.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of walking the cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    // A name keeps its start and end (resolution, release group) in sight, a
    // link its scheme and its trackers.
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Right clicks belong to the list's own event; no context menu of the parent.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void ResultList::setUpLook() {
    setShowGrid(true);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    QPalette colours = palette();
    // Base and Text are fixed to white and black, so the area around the cells does not follow a
    // dark palette.
    colours.setColor(QPalette::Base, QColor(255, 255, 255));
    colours.setColor(QPalette::Text, QColor(0, 0, 0));
    setPalette(colours);
}
