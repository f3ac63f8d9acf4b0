/*
 * Shows a ReportDocument as one column of pages inside a scroll area, painted at a scale set by
 * the zoom mode, and tracks which page is current. The scroll ranges come from pageSize and
 * pageTop, and both depend on scale, so every change of zoom, viewport size or page count goes
 * through updateScrollBars. Painted pages are kept as pixmaps in m_cache, which is cleared
 * whenever the scale may change. Scrolls made by the code set m_scrolling, so that
 * scrollContentsBy picks a new current page only when the user scrolls.
 */
#include "print/ui/ReportPageView.h"

#include "print/ui/ReportEngine.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int Gap = 12;        // pixels around and between pages
constexpr int CachedPages = 8; // painted pages kept per zoom
} // namespace

// The dark role fills the area around the pages, and StrongFocus lets the view take the keyboard
// focus by tab or click.
ReportPageView::ReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Only the pointer is kept; reset then rebuilds the whole view for the new document.
void ReportPageView::setDocument(const ReportDocument* document) {
    m_doc = document;
    reset();
}

// Page 0 becomes current, or -1 when there are no pages. The signal is emitted even when the value
// did not change, so that listeners always refresh after a reset.
void ReportPageView::reset() {
    m_cache.clear();
    m_current = pageCount() > 0 ? 0 : -1;
    updateScrollBars();
    m_scrolling = true;
    verticalScrollBar()->setValue(0);
    m_scrolling = false;
    viewport()->update();
    emit currentPageChanged(m_current);
}

// Called while pages are still being added: cached pixmaps and the scroll position stay as they
// are. The current page moves only from -1 to 0, when the first page appears.
void ReportPageView::pagesChanged() {
    const bool first = m_current < 0 && pageCount() > 0;
    updateScrollBars();
    if (first) {
        m_current = 0;
        emit currentPageChanged(m_current);
    }
    viewport()->update();
}

int ReportPageView::pageCount() const { return m_doc ? m_doc->pageCount() : 0; }

// Pixels per paper unit. The fit modes use the viewport less Gap on each side, but never less than
// 50 px. For example, an 800x600 view gives 776x576, and a 595x842 paper at WholePage gives
// min(1.304, 0.684) = 0.684. Percent ignores the viewport: at 96 dpi and 100 it gives 96/72 ≈
// 1.333.
double ReportPageView::scale() const {
    if (!m_doc)
        return 1;
    const QSizeF paper = m_doc->paperSize();
    const double availW = std::max(50, viewport()->width() - 2 * Gap);
    const double availH = std::max(50, viewport()->height() - 2 * Gap);
    switch (m_zoom) {
    case Zoom::WholePage:
        return std::min(availW / paper.width(), availH / paper.height());
    case Zoom::PageWidth:
        return availW / paper.width();
    case Zoom::Percent:
        break;
    }
    return logicalDpiX() / 72.0 * m_percent / 100.0;
}

// The size is rounded to whole pixels, so every page is the same integer size and pageTop steps
// evenly. It is empty when there is no document.
QSizeF ReportPageView::pageSize() const {
    if (!m_doc)
        return {};
    const QSizeF paper = m_doc->paperSize();
    const double s = scale();
    return {std::round(paper.width() * s), std::round(paper.height() * s)};
}

// With a page height of 1000, page 2 starts at 12 + 2 × 1012 = 2036. pageTop(pageCount()) marks
// the end of the last page's trailing gap.
double ReportPageView::pageTop(int index) const {
    return Gap + index * (pageSize().height() + Gap);
}

// The current page is saved before the scroll range changes, and is then scrolled back to the top
// of the view.
void ReportPageView::setZoom(Zoom mode, double percent) {
    const int keep = m_current;
    m_zoom = mode;
    m_percent = percent;
    m_cache.clear();
    updateScrollBars();
    if (keep >= 0)
        showPage(keep);
    viewport()->update();
}

void ReportPageView::updateScrollBars() {
    const QSizeF page = pageSize();
    const int n = pageCount();
    const int contentW = int(page.width()) + 2 * Gap;
    // Room below the last page so that any page can be scrolled to the top.
    const int tail = std::max(0, viewport()->height() - int(page.height()) - 2 * Gap);
    // With the tail, the largest scroll value equals pageTop(n-1) - Gap, which is exactly where
    // showPage puts the last page.
    const int contentH = n > 0 ? int(pageTop(n)) + tail : 0;
    horizontalScrollBar()->setRange(0, std::max(0, contentW - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentH - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(20, int(page.height() / 20)));
}

// The page's top is placed Gap below the view's top. m_scrolling stops scrollContentsBy from
// choosing, by visible area, a page other than the one asked for.
void ReportPageView::showPage(int index) {
    const int n = pageCount();
    if (n == 0)
        return;
    index = std::clamp(index, 0, n - 1);
    m_scrolling = true;
    verticalScrollBar()->setValue(int(pageTop(index)) - Gap);
    m_scrolling = false;
    if (index != m_current) {
        m_current = index;
        emit currentPageChanged(m_current);
    }
    viewport()->update();
}

// The scan starts at the page row under the view's top and stops at the first page below the
// bottom. Because the test is a strict >, a tie keeps the earlier page. For example, with h=1000,
// top=1500 and a 700 px view: first=1; page 1 shows 524 px and page 2 shows 164 px, so page 1
// wins.
void ReportPageView::pickCurrentFromScroll() {
    const int n = pageCount();
    if (n == 0)
        return;
    // The page that takes up most of the view.
    const double top = verticalScrollBar()->value(), bottom = top + viewport()->height();
    const double h = pageSize().height();
    int best = m_current, bestArea = -1;
    const int first = std::max(0, int((top - Gap) / (h + Gap)));
    for (int i = first; i < n; ++i) {
        const double pt = pageTop(i);
        if (pt > bottom)
            break;
        const int visible = int(std::min(bottom, pt + h) - std::max(top, pt));
        if (visible > bestArea) {
            bestArea = visible;
            best = i;
        }
    }
    if (best != m_current) {
        m_current = best;
        emit currentPageChanged(m_current);
    }
}

// The whole viewport is repainted because paintEvent places the pages from the scroll values.
void ReportPageView::scrollContentsBy(int dx, int dy) {
    viewport()->update();
    if (!m_scrolling && dy != 0)
        pickCurrentFromScroll();
}

// In Percent mode the scale does not depend on the viewport, so the cache is kept. In the fit
// modes the pages rescale, and the current page is brought back to the top.
void ReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_zoom != Zoom::Percent)
        m_cache.clear();
    updateScrollBars();
    if (m_zoom != Zoom::Percent && m_current >= 0)
        showPage(m_current);
}

// The current scale is turned back into a percent, so zooming from a fit mode continues from what
// is shown. Each notch multiplies or divides by 1.1 (100 becomes 110 or 90.9), within 10–400. A
// zero vertical delta zooms out.
void ReportPageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const double percent = scale() / (logicalDpiX() / 72.0) * 100.0;
        const double step = event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1;
        setZoom(Zoom::Percent, std::clamp(percent * step, 10.0, 400.0));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// At CachedPages entries, the key farthest from index is dropped. For example, with pages 0–7
// cached and 9 requested, page 0 goes. The pixmap has the device-pixel size (600x800 at ratio 2
// becomes 1200x1600) but is drawn at its logical size.
QPixmap ReportPageView::pagePixmap(int index) {
    auto it = m_cache.constFind(index);
    if (it != m_cache.constEnd())
        return *it;
    if (m_cache.size() >= CachedPages) {
        // Forget the page farthest from the one asked for.
        int far = m_cache.constBegin().key();
        for (auto k = m_cache.constBegin(); k != m_cache.constEnd(); ++k)
            if (std::abs(k.key() - index) > std::abs(far - index))
                far = k.key();
        m_cache.remove(far);
    }
    const QSizeF size = pageSize();
    const qreal dpr = devicePixelRatioF();
    QPixmap pm((size * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::white);
    QPainter p(&pm);
    m_doc->paintPage(p, index, QRectF(QPointF(0, 0), size));
    p.end();
    m_cache.insert(index, pm);
    return pm;
}

// A page narrower than the view is centred, and otherwise starts Gap from the left. Only pages
// that meet the dirty rectangle are drawn, each with a translucent shadow 3 px down and to the
// right.
void ReportPageView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const int n = pageCount();
    if (n == 0)
        return;
    const QSizeF size = pageSize();
    const double dx = -horizontalScrollBar()->value() +
                      std::max(double(Gap), (viewport()->width() - size.width()) / 2);
    const double dy = -verticalScrollBar()->value();
    const QRectF dirty = event->rect();
    const int first =
        std::max(0, int((verticalScrollBar()->value() - Gap) / (size.height() + Gap)));
    for (int i = first; i < n; ++i) {
        const QRectF rect(dx, dy + pageTop(i), size.width(), size.height());
        if (rect.top() > dirty.bottom())
            break;
        if (!rect.intersects(dirty))
            continue;
        p.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 60));
        p.drawPixmap(rect.topLeft(), pagePixmap(i));
    }
}
