// The remote's page: lists fixtures, groups and tools, and sends the
// commands of the one chosen. Every name and note is put in as text.
"use strict";

const state = { kind: "Fixture", id: null, name: "" };

function $(id) {
  return document.getElementById(id);
}

function setStatus(text) {
  $("status").textContent = text;
}

function query(params) {
  return Object.keys(params)
    .map((k) => k + "=" + encodeURIComponent(params[k]))
    .join("&");
}

// The XML document of a request, or null when the program sent none.
async function request(path, params) {
  const response = await fetch(path + "?" + query(params), { cache: "no-store" });
  if (!response.ok) return null;
  const text = await response.text();
  const doc = new DOMParser().parseFromString(text, "text/xml");
  return doc.getElementsByTagName("parsererror").length ? null : doc;
}

function clear(element) {
  while (element.firstChild) element.removeChild(element.firstChild);
}

async function loadList() {
  const search = $("search").value.trim();
  let filter = "GenericDescription==" + state.kind;
  if (search) filter += "," + search;
  const doc = await request("/filteredlist.xml", { filter: filter });
  const list = $("objects");
  clear(list);
  const objects = doc ? Array.from(doc.getElementsByTagName("object")) : [];
  for (const object of objects) {
    const li = document.createElement("li");
    li.dataset.id = object.getAttribute("object_id");
    const label = document.createElement("span");
    label.textContent = object.textContent;
    li.appendChild(label);
    const status = object.getAttribute("object_status");
    if (status) {
      const badge = document.createElement("span");
      badge.className = "state " + status;
      badge.textContent = status;
      li.appendChild(badge);
    }
    li.addEventListener("click", () => openObject(li.dataset.id, object.textContent));
    list.appendChild(li);
  }
  $("empty").hidden = objects.length > 0;
  setStatus(doc ? objects.length + " " + state.kind.toLowerCase() + (objects.length === 1 ? "" : "s") : "No answer");
}

function fillNames(listId, doc, element, attribute, action) {
  const list = $(listId);
  clear(list);
  const items = doc ? Array.from(doc.getElementsByTagName(element)) : [];
  for (const item of items) {
    const li = document.createElement("li");
    const label = document.createElement("span");
    label.textContent = item.textContent;
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = action === "run_macro" ? "Run" : "Start";
    button.dataset.name = item.textContent;
    button.addEventListener("click", () => command(action, item.textContent));
    li.appendChild(label);
    li.appendChild(button);
    list.appendChild(li);
  }
}

async function openObject(id, name) {
  state.id = id;
  state.name = name;
  $("list-view").hidden = true;
  $("detail-view").hidden = false;
  $("detail-title").textContent = name;
  const isTool = state.kind === "Tool";
  $("tool-panel").hidden = !isTool;
  $("fixture-panel").hidden = isTool;
  $("note-box").hidden = state.kind !== "Fixture";
  if (isTool) return;
  const ids = { object_type: state.kind, object_id: id };
  const [macros, tests] = await Promise.all([request("/macros.xml", ids), request("/tests.xml", {})]);
  fillNames("macros", macros, "macro", "macro_name", "run_macro");
  fillNames("tests", tests, "test", "test_name", "start_test");
  if (state.kind === "Fixture") await readNote();
  setStatus(name);
}

async function readNote() {
  const doc = await request("/note.xml", { object_type: "Fixture", object_id: state.id, command_type: "get" });
  const note = doc ? doc.getElementsByTagName("note")[0] : null;
  $("note").value = note ? note.textContent : "";
}

async function saveNote() {
  const text = $("note").value;
  await request("/note.xml", { object_type: "Fixture", object_id: state.id, new_note: text });
  await readNote();
  setStatus("Note saved");
}

async function command(action, parameter) {
  const params = { object_type: state.kind, object_id: state.id, action: action };
  if (parameter !== undefined) params.parameter = parameter;
  const doc = await request("/command.xml", params);
  setStatus(doc ? action.replace("_", " ") + (parameter ? ": " + parameter : "") + " sent" : "No answer");
}

async function runTool() {
  // A tool answers with no document: the run is in the program's log.
  await request("/command.xml", { object_type: "Tool", object_id: state.id });
  setStatus("Tool " + state.name + " sent");
}

function showList() {
  $("detail-view").hidden = true;
  $("list-view").hidden = false;
  state.id = null;
  loadList();
}

function init() {
  for (const button of document.querySelectorAll("#kinds button")) {
    button.addEventListener("click", () => {
      for (const b of document.querySelectorAll("#kinds button")) b.classList.toggle("active", b === button);
      state.kind = button.dataset.kind;
      showList();
    });
  }
  for (const button of document.querySelectorAll(".commands button")) {
    button.addEventListener("click", () => command(button.dataset.action));
  }
  let timer = null;
  $("search").addEventListener("input", () => {
    clearTimeout(timer);
    timer = setTimeout(loadList, 300);
  });
  $("back").addEventListener("click", showList);
  $("save-note").addEventListener("click", saveNote);
  $("run-tool").addEventListener("click", runTool);
  loadList();
}

document.addEventListener("DOMContentLoaded", init);
