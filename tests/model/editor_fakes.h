/*
 * Test doubles: message boxes go to the shared recording fake, and RecordingPainter logs each
 * canvas call in order as a letter code, four numbers and the pen.
 */
#pragma once

#include "model/services.h"
#include "support/fake_services.h"

#include <string>
#include <vector>

namespace flowrig::test {

using EditorFakeMessages = fakes::RecordingMessages;

// Every stroke recorded in order.
struct RecordingPainter : CanvasPainter {
    struct Op {
        char what; // 'C' clear, 'L' line, 'R' rectangle, 'O' circle
        double a = 0, b = 0, c = 0, d = 0;
        Pen pen;
    };
    std::vector<Op> ops;
    void clear() override { ops.push_back({'C', 0, 0, 0, 0, Pen{}}); }
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override
    {
        ops.push_back({'L', x1, y1, x2, y2, pen});
    }
    void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override
    {
        ops.push_back({'R', x1, y1, x2, y2, pen});
    }
    // The centre is kept in a and b and the radius in c, and d stays 0.
    void circle(double cx, double cy, double r, const Pen& pen) override
    {
        ops.push_back({'O', cx, cy, r, 0, pen});
    }
};

} // namespace flowrig::test
