#pragma once

// Form3, the calculator window. In: clicks on the catalogue tree, typing into the input rows,
// the buttons 计 算, 清 除 and 返 回. Out: the notes of the selected entry, its figure, the rows
// with their captions and results, the message line; backRequested() when the user leaves
// (返 回, Esc or the window's close control). Beyond the catalogue's own behaviour: every case that
// solves is kept in the history; 复制结果 (Ctrl+Shift+C) puts the rows on the clipboard and
// 历史记录 (Ctrl+H) brings a kept case back into the rows, both also in the rows' context menu;
// the box 单位 lets values carry their units, computed in the length unit of the drop-down beside
// it (both remembered), and a row's context menu then shows its value in another unit. The
// behaviour lives in CalculatorSession; this window only maps its operations onto widgets.

#include "catalogue/calculator_options.h"
#include "catalogue/calculator_session.h"
#include "catalogue/calculator_view.h"
#include "catalogue/history.h"

#include <QWidget>

#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class FigurePlayer;
}

namespace catalogue {

inline constexpr const char* kCopyResults = "复制结果";
inline constexpr const char* kShowHistory = "历史记录";
inline constexpr const char* kUnitsBox = "单位";
inline constexpr const char* kLengthUnitName = "长度单位";
inline constexpr const char* kShowInUnit = "换算为 "; // followed by the unit
inline constexpr const char* kCatalogueName = "计算项目";
inline constexpr const char* kNotesName = "简单说明及备注";

class Form3 : public QWidget, private CalculatorView {
    Q_OBJECT
public:
    explicit Form3(History history = History(),
                   catalogue::CalculatorOptions options = catalogue::CalculatorOptions(),
                   QWidget* parent = nullptr);

    void copyResults();
    void showHistory();

    QLabel* rowLabel(int row) const;
    QLineEdit* rowBox(int row) const;

signals:
    void backRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void XMB(); // builds the catalogue tree from the catalogue data, the last node in view
    void nodeClicked(QTreeWidgetItem* item);
    void nodeDoubleClicked();
    void orderFocusChain();
    void focusFirstRow();
    void rowsMenu(QWidget* from, const QPoint& at);
    void showUnits(); // the box and the drop-down as the session's setting stands
    void colourRow(int row);

    void createRow(int row, int labelTop, int boxTop) override;
    void destroyRow(int row) override;
    void setRowCaption(int row, const std::string& caption) override;
    void showRow(int row) override;
    std::string rowText(int row) const override;
    void setRowText(int row, const std::string& text) override;
    void setRowStale(int row, bool stale) override;
    void setRowRefused(int row, const std::string& hint) override;
    void setMessage(const std::string& message) override;
    void setMessageHint(const std::string& hint) override;
    void setNotes(const std::string& notes) override;
    void setMovie(const std::string& path) override;
    void setFrame(int frame) override;

    QTreeWidget* TreeView1;
    QLabel* Label1;
    QLabel* Label2;
    QPlainTextEdit* Text1;
    QWidget* Picture1;
    platform::FigurePlayer* ShockwaveFlash1;
    QWidget* Picture2;
    QLabel* Label3;
    QLabel* Label5;
    QPushButton* 计算;
    QPushButton* Command2;
    QPushButton* Command1;
    QCheckBox* Check1;
    QComboBox* Combo1;

    struct Row {
        QLabel* label;
        QLineEdit* box;
        bool stale = false;   // a result that is not the result of the rows beside it
        bool refused = false; // a text that was no value for the row
    };
    std::map<int, Row> m_rows;
    bool m_treeKeyPressed = false;
    CalculatorSession m_session{*this};
    History m_history;
    catalogue::CalculatorOptions m_options;
};

} // namespace catalogue
