// Reads back what a rendered Report.htm shows, as plain data for check_reports.py. Runs in the
// page after its load event. Clicks the page's own buttons (a month, the list order) the way a
// reader does and puts the page back in date order afterwards.
(() => {
  const body = document.body;
  const text = (node) => (node ? node.textContent.replace(/\s+/g, ' ').trim() : null);
  const shown = (node) => !!node && node.getClientRects().length > 0;
  const visibleDates = (table, count) => {
    const dates = [];
    if (!table) return dates;
    for (const row of table.querySelectorAll('tr.entry')) {
      if (!shown(row)) continue;
      dates.push(text(row.cells[0]));
      if (dates.length >= count) break;
    }
    return dates;
  };
  // The plain lines at the end of the page: a heading, then one line per entry in list order.
  const plain = document.getElementById('entries');
  const plainLines = (plain ? plain.textContent : '').split('\n').slice(1).filter((l) => l !== '');
  // Elements and handlers that only a value could have put into the page.
  const own = new Set(['HEADER', 'H1', 'P', 'SECTION', 'H2', 'TABLE', 'THEAD', 'TBODY', 'TR', 'TH', 'TD', 'UL', 'LI',
    'SPAN', 'STRONG', 'Q', 'DIV', 'svg', 'text', 'line', 'rect', 'polyline', 'circle', 'title', 'BUTTON', 'A',
    'COLGROUP', 'COL', 'FOOTER', 'PLAINTEXT', 'DL', 'DT', 'DD']);
  const foreign = [...document.body.querySelectorAll('*')].filter((n) => !own.has(n.tagName) ||
    [...n.attributes].some((a) => a.name.startsWith('on'))).map((n) => n.tagName)
    .concat(document.querySelectorAll('h1').length > 1 ? ['H1'] : [])
    .concat(document.querySelectorAll('a').length > 2 ? ['A'] : [])
    .concat(document.querySelectorAll('style').length > 1 ? ['STYLE'] : [])
    .concat(document.querySelectorAll('script').length > 1 ? ['SCRIPT'] : []);
  const seen = (node) => {
    for (let n = node; n && n.nodeType === 1; n = n.parentElement) {
      const style = getComputedStyle(n);
      if (style.visibility === 'hidden' || Number(style.opacity) === 0) return false;
    }
    return shown(node);
  };
  const points = (line) => (line ? line.getAttribute('points').trim().split(/\s+/).filter(Boolean)
    .map((p) => p.split(',').map(Number)) : []);

  const result = {
    ready: body.getAttribute('data-report'),
    error: body.getAttribute('data-script-error'),
    entries: Number(body.getAttribute('data-entries')),
    garbled: Number(body.getAttribute('data-garbled')),
    plainRows: plainLines.length,
    plainTableShown: shown(plain),
    plainOrder: plainLines.filter((line) => line.split('\t').length === 7).slice(0, 40)
      .map((line) => line.split('\t')[0].trim()),
    foreign: foreign,
    location: location.href,
    heading: text(document.querySelector('h1')),
    csvLink: shown(document.getElementById('csv-link')),
    scriptOffShown: shown(document.getElementById('script-off')),
    drawnMs: Number(body.getAttribute('data-drawn-ms')),
    title: document.title,
    injected: typeof window.injected === 'undefined' ? null : String(window.injected),
    overview: text(document.getElementById('overview')),
    chartEmpty: shown(document.getElementById('chart-empty')) ? text(document.getElementById('chart-empty')) : null,
    summaryShown: seen(document.getElementById('summary-section')),
    figures: Object.fromEntries([...document.querySelectorAll('#figures li')]
      .map((li) => [li.getAttribute('data-figure'), text(li)])),
    // The block at the top: each line's key and its text.
    patient: Object.fromEntries([...document.querySelectorAll('#patient > *')]
      .filter(shown).map((line) => [line.getAttribute('data-key'), [...line.children].map(text).join(' ')])),
    legend: text(document.querySelector('#charts .legend')),
    summary: {},
    panels: {},
  };

  for (const row of document.querySelectorAll('#summary tbody tr')) {
    const cells = row.cells;
    const value = (cell) => (cell.querySelector('.v') ? text(cell.querySelector('.v')) : text(cell));
    if (cells.length < 7) continue;
    result.summary[row.getAttribute('data-m')] = {
      first: value(cells[1]),
      firstDate: text(cells[1].querySelector('.sub')),
      latest: value(cells[2]),
      latestNote: text(cells[2].querySelector('.sub')),
      stale: text(cells[2].querySelector('.stale')),
      change: text(cells[3]),
      recentPerWeek: value(cells[4]),
      perWeek: value(cells[5]),
      recentShare: text(cells[4].querySelector('.share')),
      share: text(cells[5].querySelector('.share')),
      count: text(cells[6]),
    };
  }

  const note = document.getElementById('unread-note');
  const attr = (node, name) => (node ? node.getAttribute(name) : null);
  result.note = {
    shown: shown(note),
    values: note ? Number(attr(note, 'data-unread-values')) : null,
    dates: note ? Number(attr(note, 'data-unread-dates')) : null,
    measures: attr(note, 'data-measures'),
    flagged: note ? Number(attr(note, 'data-flagged')) : null,
    pounds: note ? Number(attr(note, 'data-pounds')) : null,
    text: text(note),
  };

  for (const panel of document.querySelectorAll('svg.panel')) {
    const values = points(panel.querySelector('polyline[data-kind="values"]'));
    const frame = panel.querySelector('rect');
    const width = panel.viewBox.baseVal.width;
    // The trend's last point read back from where it is drawn, in the panel's unit.
    const trend = points(panel.querySelector('polyline[data-kind="trend"]'));
    const lo = Number(panel.getAttribute('data-lo')), hi = Number(panel.getAttribute('data-hi'));
    const bottom = frame ? Number(frame.getAttribute('y')) + Number(frame.getAttribute('height')) : 0;
    result.panels[panel.getAttribute('data-panel')] = {
      lo: Number(panel.getAttribute('data-lo')),
      hi: Number(panel.getAttribute('data-hi')),
      values: Number(panel.getAttribute('data-values')),
      points: values.length,
      trendPoints: trend.length,
      trendEnd: trend.length && frame ? lo + (bottom - trend[trend.length - 1][1]) / Number(frame.getAttribute('height')) *
        (hi - lo) : null,
      goalLines: panel.querySelectorAll('line.goal').length,
      dots: panel.querySelectorAll('circle.point').length,
      plotHeight: frame ? Number(frame.getAttribute('height')) : 0,
      // How far the line moves from its first to its last value, in drawn pixels.
      travel: values.length ? Math.abs(values[0][1] - values[values.length - 1][1]) : 0,
      leftToRight: values.every((p, i) => i === 0 || p[0] >= values[i - 1][0]),
      inside: values.every((p) => p[0] >= 0 && p[0] <= width),
    };
  }
  result.panelOrder = Object.keys(result.panels);

  // The charts' ranges, one click each: how many values each panel draws, and whether the
  // summary stayed as it was. Back to the range the page opened with afterwards.
  const rangeButtons = [...document.querySelectorAll('#ranges button')].filter(shown);
  if (rangeButtons.length) {
    const summaryText = text(document.getElementById('summary'));
    const opened = rangeButtons.find((b) => b.getAttribute('aria-pressed') === 'true');
    result.ranges = {};
    for (const button of rangeButtons) {
      button.click();
      result.ranges[button.getAttribute('data-days')] = Object.fromEntries([...document.querySelectorAll('svg.panel')]
        .map((p) => [p.getAttribute('data-panel'), Number(p.getAttribute('data-values'))]));
    }
    result.summaryKeptByRanges = text(document.getElementById('summary')) === summaryText;
    result.rangeOpened = opened ? opened.getAttribute('data-days') : null;
    if (opened) opened.click();
  }

  // The table as a reader finds it: in date order, a few months open.
  const section = document.getElementById('log-section');
  const dateView = document.getElementById('date-view');
  result.order = attr(section, 'data-order');
  result.dateOrder = visibleDates(dateView, 40);
  result.groups = dateView ? [...dateView.querySelectorAll('tr.month-head')].map((r) => text(r.querySelector('button'))) : [];
  result.openGroups = dateView ? dateView.querySelectorAll('tbody.month.open').length : 0;
  result.builtRows = document.querySelectorAll('#log-view tr.entry').length;
  // Dates of the rows shown struck through in full: left out of every figure.
  result.struckDates = dateView ? [...dateView.querySelectorAll('tr.entry')].filter((row) => shown(row) &&
    [...row.cells].every((c) => getComputedStyle(c).textDecorationLine.includes('line-through')))
    .map((row) => text(row.cells[0])) : [];
  result.visibleRows = [...document.querySelectorAll('#log-view tr.entry')].filter(shown).length;

  // An older month opens with its rows, one click away.
  const closed = dateView ? dateView.querySelector('tbody.month:not(.open) button') : null;
  result.closedMonthOpens = null;
  if (closed) {
    closed.click();
    result.closedMonthOpens = [...closed.closest('tbody').querySelectorAll('tr.entry')].filter(shown).length;
    closed.click();
  }

  // The table's cells as shown, and their tooltips, by the date of the row (the first 40 rows).
  const cellsOf = (table, count) => {
    const rows = {}, titles = {};
    if (!table) return { rows, titles };
    for (const row of [...table.querySelectorAll('tbody tr')].filter(shown).slice(0, count)) {
      if (!row.cells.length || row.cells.length < 7) continue;
      const key = row.cells[0].firstChild ? row.cells[0].firstChild.textContent.trim() : '';
      rows[key] = [...row.cells].slice(1).map(text);
      titles[key] = [...row.cells].slice(1).map((c) => c.title || '');
    }
    return { rows, titles };
  };
  const dateCells = cellsOf(dateView, 40);
  result.cells = dateCells.rows;
  result.cellTitles = dateCells.titles;
  // Each heading aligned as the values under it.
  const heads = dateView ? [...dateView.querySelectorAll('thead th')] : [];
  const firstRow = dateView ? [...dateView.querySelectorAll('tr.entry')].find(shown) : null;
  const side = (node) => ({ start: 'left', end: 'right' }[getComputedStyle(node).textAlign] || getComputedStyle(node).textAlign);
  result.headingsAligned = firstRow ? heads.map((th, i) => side(th) === side(firstRow.cells[i])) : [];

  // The list's own order, and the weekly and monthly means, one click away each.
  const listButton = document.getElementById('view-list') || document.getElementById('order-list');
  if (listButton && shown(listButton)) {
    listButton.click();
    result.listOrder = visibleDates(document.getElementById('list-view'), 40);
    result.listRows = document.querySelectorAll('#list-view tr.entry').length;
    result.dateViewHiddenInListOrder = !shown(dateView);
    for (const [key, id] of [['weekly', 'view-week'], ['monthly', 'view-month']]) {
      const button = document.getElementById(id);
      if (!button) continue;
      button.click();
      result[key] = cellsOf(document.getElementById(id.replace('view-', '') + '-view'), 40).rows;
    }
    (document.getElementById('view-date') || document.getElementById('order-date')).click();
  }
  return result;
})()
