#include "catalogue/window/history_dialog.h"

#include "base/qt_text.h"
#include "platform/item_gestures.h"
#include "platform/push_button.h"
#include "platform/window_style.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace catalogue {

namespace {

using base::toQString;

// "2026-12-18 18:30   a=3 b=4   →   F=12. a=3. b=4. d=5."
QString lineOf(const HistoryEntry& e) {
    QString given, results;
    const SolvedCase& s = e.solved;
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (i < s.typed.size() && !s.typed[i].empty())
            given += (given.isEmpty() ? QString() : QStringLiteral(" ")) + base::toQString(s.names[i]) +
                     QLatin1Char('=') + base::toQString(s.typed[i]);
        if (i < s.results.size())
            results += (results.isEmpty() ? QString() : QStringLiteral(" ")) + base::toQString(s.names[i]) +
                       QLatin1Char('=') + base::toQString(s.results[i]);
    }
    QString time = base::toQString(e.time).left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
    return time + QStringLiteral("   ") + given + QStringLiteral("   →   ") + results;
}

} // namespace

HistoryDialog::HistoryDialog(History& history, const std::string& entry, QWidget* parent)
    : QDialog(parent), m_history(history), m_entry(entry) {
    setObjectName(QStringLiteral("historyDialog"));
    setWindowTitle(QString::fromUtf8(kHistoryTitle) + QStringLiteral(" — ") + base::toQString(entry));
    setAutoFillBackground(true);
    platform::setColours(this, QPalette::Window, QColor(0xCC, 0xE8, 0xFF), QPalette::WindowText, Qt::black);
    resize(560, 320);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setFont(platform::designFont("宋体", 10.5));
    m_list->setAccessibleName(QString::fromUtf8(kHistoryTitle));
    platform::setColours(m_list, QPalette::Base, platform::kLightCyan, QPalette::Text, platform::kDarkBlue);
    auto* use = new platform::PushButton(QString::fromUtf8(kHistoryUse), this);
    use->setObjectName(QStringLiteral("historyUse"));
    auto* clear = new platform::PushButton(QString::fromUtf8(kHistoryClear), this);
    clear->setObjectName(QStringLiteral("historyClear"));
    auto* close = new platform::PushButton(QString::fromUtf8(kHistoryClose), this);
    close->setObjectName(QStringLiteral("historyClose"));
    for (QPushButton* b : {use, clear, close})
        b->setFont(platform::designFont("黑体", 10.5, true));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(use);
    buttons->addWidget(clear);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    platform::onItemGesture(m_list, platform::ItemGesture::Open,
                            [this](const QModelIndex& i) { choose(i.row()); });
    connect(use, &QPushButton::clicked, this, [this] { choose(m_list->currentRow()); });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_history.clear(m_entry);
        fill();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    fill();
    m_list->setFocus();
}

void HistoryDialog::fill() {
    m_entries = m_history.entries(m_entry);
    m_list->clear();
    for (const HistoryEntry& e : m_entries)
        m_list->addItem(lineOf(e));
    if (m_entries.empty()) {
        auto* none = new QListWidgetItem(QString::fromUtf8(kHistoryEmpty), m_list);
        none->setFlags(Qt::NoItemFlags);
    } else {
        m_list->setCurrentRow(0);
    }
}

void HistoryDialog::choose(int row) {
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    m_chosen = m_entries[static_cast<std::size_t>(row)];
    accept();
}

} // namespace catalogue
