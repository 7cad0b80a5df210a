// What a benchmark watches beside a child's output while the child starts (the screen, say).
#pragma once

class IStartWatch {
public:
    virtual ~IStartWatch() = default;
    // Just before the child is started: forget the last child.
    virtual void BeforeStart() = 0;
    // Readable when there is news.
    virtual int Fd() const = 0;
    // Takes the news there is, without waiting.
    virtual void Take() = 0;
    // The child has ended: takes the news still on its way.
    virtual void Finish() = 0;
};
