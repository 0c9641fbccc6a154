#pragma once

#include "LuTrackDecoder.h"
#include "LuTrackReader.h"

#include <QMutex>
#include <QWaitCondition>

#include <memory>

// The player's track reader with a gate: while it is shut, every read waits
// on the pool's thread that runs it, as a slow card would make it wait. What
// waits for a track shows whether the thread that asked for it waits too.
class TrackGate
{
public:
    void shut()
    {
        QMutexLocker lock(&m_mutex);
        m_open = false;
    }
    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        m_opened.wakeAll();
    }
    int waiting() const
    {
        QMutexLocker lock(&m_mutex);
        return m_waiting;
    }
    void pass() const
    {
        QMutexLocker lock(&m_mutex);
        ++m_waiting;
        while (!m_open)
            m_opened.wait(&m_mutex);
        --m_waiting;
    }

    // The player's decoders, each behind the gate.
    static LuTrackReader reader(const std::shared_ptr<TrackGate> &gate)
    {
        LuTrackReader::Decoders gated;
        for (const auto &decoder : LuTrackReader::layouts())
            gated.push_back(std::make_shared<Gated>(decoder, gate));
        return LuTrackReader(gated);
    }

private:
    class Gated : public LuTrackDecoder
    {
    public:
        Gated(std::shared_ptr<const LuTrackDecoder> inner, std::shared_ptr<TrackGate> gate)
            : m_inner(std::move(inner))
            , m_gate(std::move(gate))
        {
        }
        LuTrackLayouts::Layout layout() const override { return m_inner->layout(); }
        Round recognise(const LuTrackSource &video) const override { return m_inner->recognise(video); }
        int read(const LuTrackSource &video, LuTrackOutput &out) const override
        {
            m_gate->pass();
            return m_inner->read(video, out);
        }

    private:
        std::shared_ptr<const LuTrackDecoder> m_inner;
        std::shared_ptr<TrackGate> m_gate;
    };

    mutable QMutex m_mutex;
    mutable QWaitCondition m_opened;
    mutable int m_waiting = 0;
    bool m_open = true;
};
