#pragma once

// The history of one catalogue entry, in the calculator window's style: the kept cases, newest
// first, each with its time, the values given and the results. Enter, a double click or 填 入
// gives back the chosen case; 清除历史 forgets every case of the entry; Esc closes.

#include "catalogue/history.h"

#include <QDialog>

#include <optional>

class QListWidget;

namespace catalogue {

inline constexpr const char* kHistoryTitle = "历史记录";
inline constexpr const char* kHistoryUse = "填 入";
inline constexpr const char* kHistoryClear = "清除历史";
inline constexpr const char* kHistoryClose = "关 闭";
inline constexpr const char* kHistoryEmpty = "（还没有记录）";

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    HistoryDialog(History& history, const std::string& entry, QWidget* parent);

    // The case chosen when the dialog was accepted.
    const std::optional<HistoryEntry>& chosen() const { return m_chosen; }

private:
    void fill();
    void choose(int row);

    History& m_history;
    std::string m_entry;
    std::vector<HistoryEntry> m_entries;
    QListWidget* m_list;
    std::optional<HistoryEntry> m_chosen;
};

} // namespace catalogue
