#include "catalogue/window/form3.h"

#include "base/qt_text.h"
#include "catalogue/catalogue_data.h"
#include "catalogue/window/history_dialog.h"
#include "platform/accessible_role.h"
#include "platform/figure_player.h"
#include "platform/fixed_window.h"
#include "platform/focus_frame.h"
#include "platform/item_gestures.h"
#include "platform/push_button.h"
#include "platform/text_fit.h"
#include "platform/window_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>
#include <QTreeWidget>

#include <memory>
#include <unordered_map>

namespace catalogue {

namespace {

const QColor kBackground(0xCC, 0xE8, 0xFF);
// The heading's green and the message's red, deep enough to stand out from the light blue.
const QColor kHeading(0x00, 0x70, 0x00);
const QColor kCaption(0x80, 0x00, 0x80);
const QColor kMessage(0xC0, 0x00, 0x00);
const QColor kRefused(0xFF, 0xD8, 0xD8); // a row whose text was no value for it
constexpr double kStaleFade = 0.4;       // how far a stale result's text fades into its box

QFont songti(double points, bool bold = false) {
    return platform::designFont("宋体", points, bold);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry, const QFont& font,
              const QColor& colour = Qt::black) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(geometry);
    l->setFont(font);
    platform::setColour(l, QPalette::WindowText, colour);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left) {
    auto* b = new platform::PushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(left, 480, 89, 33);
    b->setFont(platform::designFont("黑体", 10.5, true));
    return b;
}

using base::toQString;

} // namespace

Form3::Form3(History history, catalogue::CalculatorOptions options, QWidget* parent)
    : QWidget(parent), m_history(std::move(history)), m_options(std::move(options)) {
    setObjectName(QStringLiteral("Form3"));
    platform::setAccessibleRole(this, QAccessible::Window);
    setWindowTitle(QStringLiteral("巧匠宝典 — 数据计算"));
    QWidget* surface = platform::keepDesignSize(this, {740, 527});
    setAutoFillBackground(true);
    platform::useLightPalette(this);
    platform::setColours(this, QPalette::Window, kBackground, QPalette::WindowText, Qt::black);

    TreeView1 = new QTreeWidget(surface);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QString::fromUtf8(kCatalogueName));
    TreeView1->setGeometry(8, 8, 201, 513);
    TreeView1->setHeaderHidden(true);
    TreeView1->setFont(songti(9));
    TreeView1->setIndentation(16);

    Label1 = label(surface, "Label1", QStringLiteral("巧匠宝典 V1.0"), {328, 8, 297, 25}, songti(14, true),
                   platform::kOrangeBrown);
    Label2 =
        label(surface, "Label2", QString::fromUtf8(kNotesName), {384, 40, 153, 25}, songti(12), kHeading);

    Text1 = new QPlainTextEdit(surface);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(216, 64, 513, 153);
    Text1->setFont(songti(10.5));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setAccessibleName(QString::fromUtf8(kNotesName));
    platform::setColours(Text1, QPalette::Base, platform::kLightCyan, QPalette::Text, platform::kDarkBlue);

    Picture1 = new QWidget(surface);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(216, 224, 200, 170);
    ShockwaveFlash1 = new platform::FigurePlayer(Picture1);
    ShockwaveFlash1->setGeometry(0, 0, 200, 170);

    Picture2 = new QWidget(surface);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(424, 224, 305, 250);
    Picture2->setAutoFillBackground(true);
    platform::setColours(Picture2, QPalette::Window, QColor(0xF0, 0xF0, 0xF0), QPalette::WindowText,
                         Qt::black);

    Label3 =
        label(surface, "Label3",
              QStringLiteral("    请在指定位置输入单位统一的合法已知数据，然后点击计算按钮即可得到对应结果！ "
                             "木鱼山 ▄︻┳一· "),
              {216, 400, 201, 65}, songti(9));
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5 = label(surface, "Label5", QString(), {216, 472, 201, 49}, songti(9, true), kMessage);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    计算 = button(surface, "计算", "计 算", 424);
    Command2 = button(surface, "Command2", "清 除", 532);
    Command1 = button(surface, "Command1", "返 回", 640);

    // Values with their units, and the length unit they are computed in, beside the notes' heading.
    Check1 = new QCheckBox(QString::fromUtf8(kUnitsBox), surface);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(560, 38, 60, 24);
    Check1->setFont(songti(10.5));
    platform::setCheckBoxColours(Check1, Qt::black);
    Check1->setAccessibleName(QString::fromUtf8(kUnitsBox));
    Check1->setAccessibleDescription(QStringLiteral("数值带单位输入（如 4.7k、100nF、3in），结果带单位显示"));
    Check1->setToolTip(Check1->accessibleDescription());
    Combo1 = new QComboBox(surface);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(624, 38, 105, 24);
    Combo1->setFont(songti(10.5));
    Combo1->setAccessibleName(QString::fromUtf8(kLengthUnitName));
    Combo1->setToolTip(QString::fromUtf8(kLengthUnitName));
    for (engine::LengthUnit u : engine::kLengthUnits)
        Combo1->addItem(base::toQString(engine::nameOf(u)), base::toQString(engine::symbolOf(u)));
    m_session.setLengthUnit(
        engine::lengthUnitNamed(m_options.lengthUnit()).value_or(engine::LengthUnit::Millimetre));
    m_session.setUnits(m_options.units());
    showUnits();
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        m_session.setUnits(on);
        m_options.setUnits(on);
        Combo1->setEnabled(on);
    });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(std::size(engine::kLengthUnits)))
            return;
        const engine::LengthUnit unit = engine::kLengthUnits[index];
        m_session.setLengthUnit(unit);
        m_options.setLengthUnit(std::string(engine::symbolOf(unit)));
    });

    connect(计算, &QPushButton::clicked, this, [this] { m_session.compute(); });
    connect(Command2, &QPushButton::clicked, this, [this] { m_session.clear(); });
    connect(Command1, &QPushButton::clicked, this, &Form3::backRequested);
    // A click, a double click or Enter on a node selects it once; on a calculator or a sheet, the
    // first row takes the focus, ready for typing (a category keeps it, to be opened).
    platform::onItemGesture(TreeView1, platform::ItemGesture::Click, [this](const QModelIndex& index) {
        QTreeWidgetItem* item = TreeView1->itemFromIndex(index);
        nodeClicked(item);
        if (item && item->childCount() == 0)
            focusFirstRow();
    });
    // Moving to a node with the arrow keys selects it too. Only a key press counts: the tree also
    // makes a node current by itself when it first gets the focus, and a mouse press does so
    // before the click that selects.
    TreeView1->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_treeKeyPressed)
            nodeClicked(item);
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { nodeDoubleClicked(); });

    // Every case that solves is kept; the rows are handed over from the panel's menu or the keys.
    m_session.setOnSolved([this](const SolvedCase& solved) { m_history.add(solved); });
    Picture2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Picture2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { rowsMenu(Picture2, at); });
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    connect(copy, &QShortcut::activated, this, &Form3::copyResults);
    auto* recall = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(recall, &QShortcut::activated, this, &Form3::showHistory);

    XMB();
    orderFocusChain();
    Text1->setTabChangesFocus(true);
    platform::fitAllTexts(this);
    platform::showFocusFrames(this);
}

void Form3::XMB() {
    std::unordered_map<std::string_view, QTreeWidgetItem*> byKey;
    QTreeWidgetItem* last = nullptr;
    for (const CatalogueNode& n : catalogueNodes()) {
        auto parent = byKey.find(n.parentKey);
        QTreeWidgetItem* item = n.parentKey.empty() || parent == byKey.end()
                                    ? new QTreeWidgetItem(TreeView1)
                                    : new QTreeWidgetItem(parent->second);
        item->setText(0, QString::fromUtf8(n.text.data(), static_cast<qsizetype>(n.text.size())));
        if (!n.key.empty())
            byKey[n.key] = item;
        last = item;
    }
    // Make the last node visible: its ancestors expanded, the tree scrolled to it.
    for (QTreeWidgetItem* a = last ? last->parent() : nullptr; a; a = a->parent())
        a->setExpanded(true);
    if (last)
        TreeView1->scrollToItem(last);
}

void Form3::nodeClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    m_session.select(base::toUtf8(item->text(0)));
    orderFocusChain();
}

// Tab runs through the rows in order, then 计 算, 清 除, 返 回, the tree, the notes and the units.
void Form3::orderFocusChain() {
    std::vector<QWidget*> chain;
    for (const auto& [row, r] : m_rows)
        chain.push_back(r.box);
    for (QWidget* w :
         std::initializer_list<QWidget*>{计算, Command2, Command1, TreeView1, Text1, Check1, Combo1})
        chain.push_back(w);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void Form3::rowsMenu(QWidget* from, const QPoint& at) {
    std::unique_ptr<QMenu> menu;
    if (auto* box = qobject_cast<QLineEdit*>(from)) {
        menu.reset(box->createStandardContextMenu());
        menu->addSeparator();
        // The row's value in the other units of its kind.
        for (const auto& [row, r] : m_rows) {
            if (r.box != box)
                continue;
            const std::vector<std::string> units = m_session.otherUnits(row);
            for (const std::string& unit : units)
                menu->addAction(QString::fromUtf8(kShowInUnit) + base::toQString(unit), this,
                                [this, row, unit] { m_session.showInUnit(row, unit); });
            if (!units.empty())
                menu->addSeparator();
        }
    } else {
        menu = std::make_unique<QMenu>(this);
    }
    menu->setObjectName(QStringLiteral("rowsMenu"));
    QAction* copy = menu->addAction(QString::fromUtf8(kCopyResults), this, &Form3::copyResults);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copy->setEnabled(m_session.rowCount() > 0);
    QAction* history = menu->addAction(QString::fromUtf8(kShowHistory), this, &Form3::showHistory);
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    history->setEnabled(!m_session.entry().empty());
    menu->exec(from->mapToGlobal(at));
}

// The selected entry's name and every row, as text and as an HTML table.
void Form3::copyResults() {
    if (m_session.rowCount() == 0)
        return;
    auto* data = new QMimeData;
    data->setText(base::toQString(m_session.resultsText()));
    data->setHtml(base::toQString(m_session.resultsHtml()));
    QApplication::clipboard()->setMimeData(data);
}

// A kept case of the selected entry back into the rows, as it was typed; 计 算 solves it again.
void Form3::showHistory() {
    if (m_session.entry().empty())
        return;
    HistoryDialog dialog(m_history, m_session.entry(), this);
    if (dialog.exec() == QDialog::Accepted && dialog.chosen()) {
        m_session.typeCase(dialog.chosen()->solved);
        if (m_session.units().on != Check1->isChecked() ||
            engine::kLengthUnits[Combo1->currentIndex()] != m_session.units().length) {
            m_options.setUnits(m_session.units().on);
            m_options.setLengthUnit(std::string(engine::symbolOf(m_session.units().length)));
            showUnits();
        }
        focusFirstRow();
    }
}

void Form3::showUnits() {
    const QSignalBlocker checking(Check1);
    const QSignalBlocker choosing(Combo1);
    const UnitsSetting& units = m_session.units();
    Check1->setChecked(units.on);
    Combo1->setCurrentIndex(static_cast<int>(units.length));
    Combo1->setEnabled(units.on);
}

void Form3::focusFirstRow() {
    if (QLineEdit* first = rowBox(1))
        first->setFocus(Qt::OtherFocusReason);
}

void Form3::nodeDoubleClicked() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (item && item->childCount() == 0)
        focusFirstRow(); // the second press of the double click took the focus back to the tree
    if (!item || item->childCount() == 0)
        return;
    for (QTreeWidgetItem* a = item->parent(); a; a = a->parent())
        a->setExpanded(true);
    TreeView1->scrollToItem(item);
}

QLabel* Form3::rowLabel(int row) const {
    auto it = m_rows.find(row);
    return it == m_rows.end() ? nullptr : it->second.label;
}

QLineEdit* Form3::rowBox(int row) const {
    auto it = m_rows.find(row);
    return it == m_rows.end() ? nullptr : it->second.box;
}

void Form3::createRow(int row, int labelTop, int boxTop) {
    destroyRow(row);
    auto* caption = label(Picture2, "", QString(), {2, labelTop, 100, 25}, songti(10.5), kCaption);
    caption->setObjectName(QStringLiteral("Label4(%1)").arg(row));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption->hide();
    auto* box = new QLineEdit(Picture2);
    box->setObjectName(QStringLiteral("Text2(%1)").arg(row));
    box->setGeometry(105, boxTop, 192, 25);
    box->setFont(songti(10.5));
    box->hide();
    connect(box, &QLineEdit::textChanged, this, [this] { m_session.rowChanged(); });
    // A row keeps its own editing menu, with the panel's two actions below it.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this,
            [this, box](const QPoint& at) { rowsMenu(box, at); });
    // Enter in a row computes, as a press of 计 算 would.
    connect(box, &QLineEdit::returnPressed, 计算, &QPushButton::click);
    m_rows[row] = {caption, box};
}

void Form3::destroyRow(int row) {
    auto it = m_rows.find(row);
    if (it == m_rows.end())
        return;
    delete it->second.label;
    delete it->second.box;
    m_rows.erase(it);
}

void Form3::setRowCaption(int row, const std::string& caption) {
    if (QLabel* l = rowLabel(row)) {
        l->setText(base::toQString(caption));
        platform::fitText(l);
        // A screen reader names the row by its caption.
        rowBox(row)->setAccessibleName(l->text());
    }
}

void Form3::showRow(int row) {
    if (auto it = m_rows.find(row); it != m_rows.end()) {
        it->second.label->show();
        it->second.box->show();
    }
}

std::string Form3::rowText(int row) const {
    QLineEdit* box = rowBox(row);
    return box ? base::toUtf8(box->text()) : std::string();
}

void Form3::setRowText(int row, const std::string& text) {
    if (QLineEdit* box = rowBox(row))
        box->setText(base::toQString(text));
}

void Form3::setRowStale(int row, bool stale) {
    if (auto it = m_rows.find(row); it != m_rows.end()) {
        it->second.stale = stale;
        colourRow(row);
    }
}

void Form3::setRowRefused(int row, const std::string& hint) {
    if (auto it = m_rows.find(row); it != m_rows.end()) {
        it->second.refused = !hint.empty();
        it->second.box->setToolTip(base::toQString(hint));
        colourRow(row);
    }
}

// A refused row is pink with black text, whatever the theme; a stale result is its text faded
// into its ground, which keeps it readable on a light box and a dark one alike.
void Form3::colourRow(int row) {
    const Row& r = m_rows.at(row);
    if (!r.stale && !r.refused) {
        r.box->setPalette(QPalette()); // the theme's, as it changes
        return;
    }
    const QPalette usual = QApplication::palette(r.box);
    const QColor ground = r.refused ? kRefused : usual.color(QPalette::Base);
    const QColor text = r.refused ? QColor(Qt::black) : usual.color(QPalette::Text);
    platform::setColours(r.box, QPalette::Base, ground, QPalette::Text,
                         r.stale ? platform::faded(text, ground, kStaleFade) : text);
}

void Form3::setMessage(const std::string& message) {
    Label5->setText(base::toQString(message));
    platform::fitText(Label5);
}

void Form3::setMessageHint(const std::string& hint) {
    Label5->setToolTip(base::toQString(hint));
    if (hint.empty() && Label5->underMouse())
        QToolTip::hideText(); // the message it stood beside is gone
}

void Form3::setNotes(const std::string& notes) {
    // The notes text separates its lines with CR LF; the box wants plain line feeds.
    Text1->setPlainText(base::toQString(notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Form3::setMovie(const std::string& path) {
    ShockwaveFlash1->setMovie(base::toQString(path));
}

void Form3::setFrame(int frame) {
    ShockwaveFlash1->setFrame(frame);
}

void Form3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_session.activate(base::toUtf8(QCoreApplication::applicationDirPath()));
}

// Closing the window is taken as 返 回, so the program is never left
// running with no window shown.
void Form3::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit backRequested();
}

bool Form3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        // The tree handles the key right after this; the flag lasts until that is done.
        m_treeKeyPressed = true;
        QMetaObject::invokeMethod(
            this, [this] { m_treeKeyPressed = false; }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void Form3::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace catalogue
