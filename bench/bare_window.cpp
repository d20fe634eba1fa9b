// The floor the window's start-up and idle memory are held to: a bare Qt
// window with what every window of this kind needs and nothing of Vantrel's
// own (no HTTP client, no regex engine, no code-page tables). It has the same
// menu captions, the same fonts and an empty six-column table in a client
// area of the same size. Run by bench/window_startup.py.
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(u"bare window"_s);
    QFont font = window.font();
    font.setFamilies({u"宋体"_s, u"SimSun"_s, u"WenQuanYi Micro Hei"_s});
    font.setPixelSize(12);
    window.setFont(font);

    window.menuBar()->setNativeMenuBar(false);
    QMenu* menu = window.menuBar()->addMenu(u"右键菜单"_s);
    menu->addAction(u"迅雷下载"_s);
    menu->addAction(u"复制下载地址"_s);

    auto* client = new QWidget(&window);
    client->setFixedSize(1030, 505);
    window.setCentralWidget(client);
    QStandardItemModel model(0, 6);
    model.setHorizontalHeaderLabels(
        {QString(), u"序号"_s, u"更新时间"_s, u"文件大小"_s, u"文件名称"_s, u"磁力链接"_s});
    auto* table = new QTableView(client);
    table->setModel(&model);
    table->setGeometry(8, 88, 1008, 400);
    table->verticalHeader()->hide();

    window.show();
    return QApplication::exec();
}
