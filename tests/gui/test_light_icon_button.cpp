// The light icon button on its own, as a user meets it: a click, the keys
// while it has the focus, Tab from one to the next, its tooltip once the
// pointer rests, and the text screen's kind that never takes the focus.

#include "component_window.h"

#include <QSignalSpy>

using namespace lumora;
using test::ComponentWindow;

namespace {

const QString kButtons = QStringLiteral(
    "  Row {\n"
    "    y: 40; x: 40; spacing: 20\n"
    "    LightIconButton { objectName: 'first'; iconName: 'search'; tip: 'Търсене' }\n"
    "    LightIconButton { objectName: 'second'; iconName: 'close' }\n"
    "    TextBarButton { objectName: 'barButton'; iconName: 'cast'; tip: 'Прожектиране' }\n"
    "    LightIconButton { objectName: 'disabled'; iconName: 'sync'; enabled: false }\n"
    "  }\n"
    "  Text { objectName: 'away'; x: 40; y: 300; text: 'away' }\n");

// The tooltip showing `text`, wherever the window put it.
bool tipShown(QQuickWindow *window, const QString &text)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (!item->isVisible() || item->opacity() <= 0)
            continue;
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return true;
        pending += item->childItems();
    }
    return false;
}

QPoint middleOf(QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

} // namespace

class TestLightIconButton : public QObject
{
    Q_OBJECT

private slots:
    void clicks()
    {
        test::TestEnv env;
        ComponentWindow w;
        QVERIFY(w.show(kButtons));
        QSignalSpy first(w.find<QObject>(QStringLiteral("first")), SIGNAL(clicked()));
        QSignalSpy bar(w.find<QObject>(QStringLiteral("barButton")), SIGNAL(clicked()));
        QSignalSpy disabled(w.find<QObject>(QStringLiteral("disabled")), SIGNAL(clicked()));
        QVERIFY(w.click(QStringLiteral("first")));
        QVERIFY(w.click(QStringLiteral("barButton")));
        QVERIFY(w.click(QStringLiteral("disabled")));
        QCOMPARE(first.count(), 1);
        QCOMPARE(bar.count(), 1);
        QCOMPARE(disabled.count(), 0);
        // A click takes no focus: the keys stay where they were.
        QVERIFY(!w.value(QStringLiteral("first"), "activeFocus").toBool());
        QVERIFY(!w.value(QStringLiteral("barButton"), "activeFocus").toBool());
    }

    void keysWhileFocused_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Space") << int(Qt::Key_Space) << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << 1;
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << 1;
        QTest::newRow("another key") << int(Qt::Key_A) << 0;
    }
    void keysWhileFocused()
    {
        QFETCH(int, key);
        QFETCH(int, clicks);
        test::TestEnv env;
        ComponentWindow w;
        QVERIFY(w.show(kButtons));
        QSignalSpy first(w.find<QObject>(QStringLiteral("first")), SIGNAL(clicked()));
        QSignalSpy second(w.find<QObject>(QStringLiteral("second")), SIGNAL(clicked()));
        QSignalSpy bar(w.find<QObject>(QStringLiteral("barButton")), SIGNAL(clicked()));
        // Tab walks the buttons that take the focus, in order.
        w.key(Qt::Key_Tab);
        QTRY_VERIFY(w.value(QStringLiteral("first"), "activeFocus").toBool());
        w.key(Qt::Key(key));
        QCOMPARE(first.count(), clicks);
        w.key(Qt::Key_Tab);
        QTRY_VERIFY(w.value(QStringLiteral("second"), "activeFocus").toBool());
        w.key(Qt::Key(key));
        QCOMPARE(second.count(), clicks);
        QCOMPARE(first.count(), clicks);
        // The text screen's button too (only a click leaves it without the
        // keys); the disabled one is passed over and Tab comes back round.
        w.key(Qt::Key_Tab);
        QTRY_VERIFY(w.value(QStringLiteral("barButton"), "activeFocus").toBool());
        w.key(Qt::Key(key));
        QCOMPARE(bar.count(), clicks);
        w.key(Qt::Key_Tab);
        QTRY_VERIFY(w.value(QStringLiteral("first"), "activeFocus").toBool());
    }

    void tooltipOnceThePointerRests_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::newRow("a button") << "first"
                                  << "Търсене";
        QTest::newRow("the text screen's button") << "barButton"
                                                  << "Прожектиране";
    }
    void tooltipOnceThePointerRests()
    {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        test::TestEnv env;
        ComponentWindow w;
        QVERIFY(w.show(kButtons));
        QVERIFY(!tipShown(w.window, tip));
        QTest::mouseMove(w.window, middleOf(w.find(button)));
        QTRY_VERIFY(tipShown(w.window, tip));
        QTest::mouseMove(w.window, middleOf(w.find(QStringLiteral("away"))));
        QTRY_VERIFY(!tipShown(w.window, tip));
    }
};

QTEST_MAIN(TestLightIconButton)
#include "test_light_icon_button.moc"
