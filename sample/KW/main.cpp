// KW: a stand-in main client application. It shows one window titled "KW".
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("KW"));
    window.resize(480, 300);
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("星衡E澜语\n听说训练客户端（示例）"), &window);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(22);
    label->setFont(font);
    layout->addWidget(label);
    window.show();
    return app.exec();
}
