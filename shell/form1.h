#pragma once

// Form1, the main window and the hub of the program. In: the five buttons, Enter (资料查找) and
// Esc (离    开), mouse movement over its own surface, closing it. Out: requests to open the search
// window, the calculator window, the program registration, or to leave; the help text printed
// on its left panel; the animation over that panel.

#include <QWidget>

class QPushButton;

namespace platform {
class AnimationPlayer;
}

namespace shell {

class PrintPanel;

inline constexpr const char* kMainWindowTitle = "巧匠宝典20261218";
inline constexpr const char* kAnimationMovie = "/CXT.lnk";

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    PrintPanel* helpPanel() const { return Picture1; }
    platform::AnimationPlayer* player() const { return ShockwaveFlash1; }

signals:
    void searchRequested();       // 资料查找
    void calculatorRequested();   // 数据计算
    void registrationRequested(); // 打开程序
    void leaveRequested();        // 离    开, or the close box

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showHelp();
    void paintBackground();

    QWidget* m_surface;
    PrintPanel* Picture1;
    platform::AnimationPlayer* ShockwaveFlash1;
    QWidget* Picture2;
    QPushButton* 查找按钮;
    QPushButton* 存储器;
    QPushButton* 打开程序;
    QPushButton* 帮助;
    QPushButton* Command5;
};

} // namespace shell
