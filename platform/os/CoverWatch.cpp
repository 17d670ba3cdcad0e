/*
 * Moves one signal connection from window to window, so that the callback hears the window
 * followed last. Switching does not run the callback: the state after follow() has to be read from
 * isCovered().
 */
#include "platform/os/CoverWatch.h"

#include "platform/os/WindowOcclusion.h"

CoverWatch::CoverWatch(QObject* context, Changed changed) : m_context(context), m_changed(std::move(changed)) {}

CoverWatch::~CoverWatch() { QObject::disconnect(m_connection); }

void CoverWatch::follow(QWindow* window)
{
    WindowOcclusion* occlusion = WindowOcclusion::of(window);
    if (occlusion == m_occlusion)
        return;
    QObject::disconnect(m_connection);
    m_occlusion = occlusion;
    if (m_occlusion)
        m_connection = QObject::connect(m_occlusion, &WindowOcclusion::coveredChanged, m_context, m_changed);
}

bool CoverWatch::isCovered() const { return m_occlusion && m_occlusion->isCovered(); }
