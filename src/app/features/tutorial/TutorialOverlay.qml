import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The five-page introduction, as a card over the whole window. It stores
// nothing itself: `done` tells the window to finish it.
Item {
    id: overlay
    objectName: "tutorialOverlay"
    signal done()
    readonly property int page: pager.currentIndex
    readonly property int lastPage: pager.count - 1

    function next() {
        if (page >= lastPage)
            done()
        else
            pager.incrementCurrentIndex()
    }
    function prev() {
        if (page > 0)
            pager.decrementCurrentIndex()
    }

    // The veil takes every tap, so nothing below reacts and a tap outside
    // the card does nothing.
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.65)
    }
    MouseArea {
        objectName: "tutorialVeil"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: card
        objectName: "tutorialCard"
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 40)
        height: cardColumn.implicitHeight
        radius: 16
        color: Theme.dialog
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
        clip: true

        ColumnLayout {
            id: cardColumn
            width: parent.width
            spacing: 0

            SwipeView {
                id: pager
                objectName: "tutorialPager"
                Layout.fillWidth: true
                // As tall as the longest page needs, so no page ends in a
                // line cut in half; a window too low for it scrolls the page.
                Layout.preferredHeight: Math.min(Math.max(360, welcomePage.neededHeight, navigationPage.neededHeight,
                                                          playingPage.neededHeight, timerPage.neededHeight,
                                                          musicPage.neededHeight),
                                                 overlay.height - 120)
                clip: true
                // The page slide of the buttons is the pager's own ease-in-out move.

                TutorialPageShell {
                    id: welcomePage
                    title: "Добре дошли!"
                    Text {
                        Layout.fillWidth: true
                        text: "Lumora е вашето ново аудио светилище."
                        color: "white"; font.bold: true; font.pixelSize: 15; wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Приложението е готово за употреба веднага — Библията и Хвалението се зареждат онлайн автоматично. Не е нужна предварителна инсталация на файлове."
                        color: Qt.rgba(1, 1, 1, 0.7); font.pixelSize: 14; lineHeight: 1.5; wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Ако искате да слушате офлайн, използвайте таба Списък → бутон за сваляне във всеки таб."
                        color: Theme.dimmed; font.pixelSize: 13; lineHeight: 1.5; wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Натиснете 'Напред', за да продължите."
                        color: Theme.accent; font.bold: true; font.pixelSize: 13; wrapMode: Text.Wrap
                    }
                }
                TutorialPageShell {
                    id: navigationPage
                    title: "Навигация"
                    LeadIn { text: "Долната лента има 4 бутона:" }
                    FeatureRow { icon: "home"; title: "Начало"; text: "Главният плейър — текуща глава, прогресбар и всички бутони за управление." }
                    FeatureRow { icon: "menu"; title: "Списък"; text: "Библиотека с 3 таба: Библия, Муз. фон и Хваление. Натиснете глава или песен." }
                    FeatureRow { icon: "favorite"; title: "Любими"; text: "Запазени позиции. Натиснете запис, за да се върнете на това място." }
                    FeatureRow { icon: "thumb_up"; title: "Харесай"; text: "Запазва текущата позиция в Любими с едно натискане." }
                }
                TutorialPageShell {
                    id: playingPage
                    title: "Плейване"
                    LeadIn { text: "Управление на плейването:" }
                    FeatureRow { icon: "speed"; title: "Скорост"; text: "Натиснете върху числото x1.0, за да я промените с плъзгач от 0.5× до 2.5×." }
                    FeatureRow { icon: "repeat"; title: "Повторение"; text: "Превключвайте режим: Нормално → Глава → Папка → Всичко → Разбъркано." }
                    FeatureRow { icon: "search"; title: "Търсене"; text: "Лупата горе вдясно — бързо намиране на книга или глава. Търсене и в цялата Библия." }
                    FeatureRow { icon: "menu_book"; title: "Текст"; text: "Бутонът „Текст“ отваря библейския текст, синхронизиран с аудиото." }
                }
                TutorialPageShell {
                    id: timerPage
                    title: "Таймер, Будилник и История"
                    LeadIn { text: "Полезни функции на екран Начало:" }
                    FeatureRow { icon: "bedtime"; title: "Таймер"; text: "Спира плейъра след зададени минути или брой глави. Активен таймер свети в червено." }
                    FeatureRow { icon: "alarm"; title: "Будилник"; text: "Настройте аларма по дни от седмицата. Плейърът ще ви събуди оттам, докъдето сте стигнали." }
                    FeatureRow { icon: "history"; title: "История"; text: "Календар с всичките ви слушания по дни. Натиснете ден за бързо връщане." }
                }
                TutorialPageShell {
                    id: musicPage
                    title: "Музикален фон и Редуване"
                    LeadIn { text: "Допълнителни функции:" }
                    FeatureRow { icon: "music_note"; title: "Музикален фон"; text: "В Списък → Муз. фон включете фоновата музика. Свири само докато слушате Библия." }
                    FeatureRow { icon: "shuffle"; title: "Случайна"; text: "Пуска произволна глава от активната библиотека." }
                    FeatureRow { icon: "swap_horiz"; title: "Редуване"; text: "Автоматично редува N глави Библия с N песни Хваление. Настройте броя в диалога." }
                }
            }

            Row {
                objectName: "tutorialDots"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 8
                spacing: 4
                Repeater {
                    model: pager.count
                    delegate: Rectangle {
                        required property int index
                        readonly property bool current: index === pager.currentIndex
                        objectName: "tutorialDot_" + index
                        width: current ? 20 : 8
                        height: 8
                        radius: 4
                        color: current ? Theme.accent : Qt.rgba(1, 1, 1, 0.24)
                        Behavior on width { NumberAnimation { duration: 250 } }
                        Behavior on color { ColorAnimation { duration: 250 } }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 20
                Layout.topMargin: 4
                FlatTextButton {
                    objectName: "tutorialLeft"
                    text: overlay.page === 0 ? "Пропусни" : "Назад"
                    color: Theme.dimmed
                    onClicked: overlay.page === 0 ? overlay.done() : overlay.prev()
                }
                Item { Layout.fillWidth: true }
                FlatTextButton {
                    objectName: "tutorialRight"
                    text: overlay.page >= overlay.lastPage ? "Започни" : "Напред"
                    color: Theme.accent
                    bold: true
                    fontSize: 15
                    onClicked: overlay.next()
                }
            }
        }
    }

    component LeadIn: Text {
        Layout.fillWidth: true
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
}
