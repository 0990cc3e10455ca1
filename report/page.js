"use strict";
// The table of every phrase: the rows come as data, and only a page of them is ever in the
// document, so that a million rows sort, filter and scroll as quickly as a hundred. Text
// goes in through textContent only: a phrase is never markup.
(function () {
  var rows = JSON.parse(document.getElementById("rows").textContent);
  var outcomes = ["ok", "no count", "failed", "blocked"];
  var pageSize = 100;
  var table = document.getElementById("table");
  var body = table.tBodies[0];
  var search = document.getElementById("search");
  var shown = document.getElementById("shown");
  var first = document.getElementById("first");
  var previous = document.getElementById("previous");
  var next = document.getElementById("next");
  var last = document.getElementById("last");
  var withBefore = table.classList.contains("runs");
  var order = new Uint32Array(rows.length);
  for (var i = 0; i < rows.length; i++) order[i] = i;
  var view = order;
  var page = 0;
  var sortColumn = null;
  var ascending = true;

  function grouped(n) {
    return n === null ? "" : n.toLocaleString("en-US");
  }
  // How many times its count the latest run's count is, log: for sorting by change.
  function change(row) {
    if (row[2] === null || row[7] === null) return null;
    return Math.log(row[2] + 1) - Math.log(row[7] + 1);
  }
  function changeText(row) {
    if (row[2] === null || row[7] === null) return "";
    if (row[7] === row[2]) return "=";
    if (row[7] === 0) return "from 0";
    if (row[2] === 0) return "to 0";
    var ratio = row[2] / row[7];
    var times = ratio >= 1 ? ratio : 1 / ratio;
    return (ratio >= 1 ? "\u00d7" : "\u00f7") +
        (times >= 100 ? grouped(Math.round(times)) : times.toFixed(times < 10 ? 2 : 1));
  }
  var keys = {
    index: function (r) { return r[0]; },
    phrase: function (r) { return r[1]; },
    count: function (r) { return r[2] === null ? -1 : r[2]; },
    outcome: function (r) { return r[3]; },
    time: function (r) { return r[5]; },
    fragment: function (r) { return r[6]; },
    before: function (r) { return r[7] === null ? -1 : r[7]; },
    change: function (r) { var c = change(r); return c === null ? -Infinity : c; }
  };
  var numeric = { index: true, count: true, outcome: true, before: true, change: true };

  function cell(tr, text, className) {
    var td = document.createElement("td");
    td.textContent = text;
    if (className) td.className = className;
    tr.appendChild(td);
  }
  function draw() {
    var pages = Math.max(1, Math.ceil(view.length / pageSize));
    if (page >= pages) page = pages - 1;
    var from = page * pageSize;
    var to = Math.min(view.length, from + pageSize);
    var fragment = document.createDocumentFragment();
    for (var i = from; i < to; i++) {
      var row = rows[view[i]];
      var tr = document.createElement("tr");
      tr.className = "o" + row[3];
      cell(tr, String(row[0]), "number");
      cell(tr, row[1], "phrase");
      cell(tr, grouped(row[2]), "number");
      cell(tr, outcomes[row[3]] + (row[4] ? ": " + row[4] : ""), "outcome");
      cell(tr, row[5], "time");
      if (withBefore) {
        cell(tr, grouped(row[7]), "number");
        cell(tr, changeText(row), "number");
      }
      cell(tr, row[6], "fragment");
      fragment.appendChild(tr);
    }
    body.replaceChildren(fragment);
    shown.textContent = view.length === 0 ? "No phrase matches."
        : "Rows " + grouped(from + 1) + "\u2013" + grouped(to) + " of " + grouped(view.length) +
          (view.length === rows.length ? "" : " (of " + grouped(rows.length) + ")") +
          ", page " + grouped(page + 1) + " of " + grouped(pages);
    first.disabled = previous.disabled = page === 0;
    next.disabled = last.disabled = page >= pages - 1;
  }
  // The phrases in lower case, made at the first search; a search that only adds to the
  // last one's words looks through what that one found.
  var lowered = null;
  var lastWords = "";
  function filter(narrowing) {
    var words = search.value.trim().toLowerCase();
    if (words === "") {
      view = order;
    } else {
      if (lowered === null) lowered = rows.map(function (row) { return row[1].toLowerCase(); });
      var from = narrowing === true && lastWords !== "" && words.indexOf(lastWords) >= 0
          ? view : order;
      view = from.filter(function (i) { return lowered[i].indexOf(words) >= 0; });
    }
    lastWords = words;
    page = 0;
    draw();
  }
  function sortBy(column) {
    if (sortColumn === column) {
      ascending = !ascending;
    } else {
      sortColumn = column;
      ascending = !(column === "count" || column === "change" || column === "before");
    }
    var key = keys[column];
    var values = numeric[column] ? new Float64Array(rows.length) : new Array(rows.length);
    for (var i = 0; i < rows.length; i++) values[i] = key(rows[i]);
    var sign = ascending ? 1 : -1;
    var sorted = new Uint32Array(rows.length);
    for (i = 0; i < rows.length; i++) sorted[i] = i;
    sorted.sort(function (a, b) {
      var x = values[a], y = values[b];
      if (x < y) return -sign;
      if (x > y) return sign;
      return a - b;
    });
    order = sorted;
    var headers = table.tHead.rows[0].cells;
    for (i = 0; i < headers.length; i++) {
      var th = headers[i];
      if (th.dataset.column === column) {
        th.setAttribute("aria-sort", ascending ? "ascending" : "descending");
      } else {
        th.removeAttribute("aria-sort");
      }
    }
    filter();
  }

  table.tHead.addEventListener("click", function (event) {
    var th = event.target.closest("th");
    if (th && th.dataset.column) sortBy(th.dataset.column);
  });
  // The headings sort from the keyboard too: Tab to one, then Enter or Space.
  table.tHead.addEventListener("keydown", function (event) {
    var th = event.target.closest("th");
    if (!th || !th.dataset.column || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    sortBy(th.dataset.column);
  });
  var headings = table.tHead.rows[0].cells;
  for (var h = 0; h < headings.length; h++) headings[h].tabIndex = 0;
  search.addEventListener("input", function () { filter(true); });
  first.addEventListener("click", function () { page = 0; draw(); });
  previous.addEventListener("click", function () { page = Math.max(0, page - 1); draw(); });
  next.addEventListener("click", function () { page += 1; draw(); });
  last.addEventListener("click", function () { page = Infinity; draw(); });
  document.body.classList.add("scripted");
  draw();
})();
