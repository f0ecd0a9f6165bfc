#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace INFRA
{

// Runs one operation int(void*) on the GUI thread under a busy overlay that covers a widget.
// animate() returns at once; the operation starts on the next turn of the event loop, so a caller
// that connects returned(int) after animate() still gets the result. The overlay deletes itself
// after returned(). A receiver destroyed before the run cancels it (returned(-1) is emitted).
class BusyLoading : public QWidget
{
    Q_OBJECT
public:
    using Operation = std::function<int(void*)>;

    template <class Receiver, class Owner>
    static BusyLoading* animate(QWidget* parent, Receiver* receiver, int (Owner::*member)(void*), void* arg)
    {
        static_assert(std::is_base_of<Owner, Receiver>::value, "the member must belong to the receiver");
        Owner* object = receiver;
        return animateFunction(
            parent, receiver, [object, member](void* a) { return (object->*member)(a); }, arg);
    }

    // member: the name of an invokable int member(void*) of the receiver, with or without SLOT().
    static BusyLoading* animate(QWidget* parent, QObject* receiver, const char* member, void* arg);

    static BusyLoading* animateFunction(QWidget* parent, QObject* receiver, Operation operation, void* arg);

    ~BusyLoading() override;

    // Overlays waiting or running now.
    static int ActiveCount();

signals:
    void returned(int result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    BusyLoading(QWidget* parent, QObject* receiver, Operation operation, void* arg);
    void Run();

    QPointer<QObject> m_receiver;
    Operation m_operation;
    void* m_arg = nullptr;
    int m_timer = 0;
    int m_angle = 0;
};

} // namespace INFRA
