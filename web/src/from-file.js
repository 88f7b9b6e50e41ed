// Opened as a file, a browser runs none of the page's modules nor its
// worker, so the page would wait for an engine that never comes: this
// classic script, which still runs, says so and how to open it instead.
if (location.protocol === 'file:') {
  document.getElementById('file-notice').hidden = false;
  document.getElementById('status').textContent = 'The engine cannot start from a file; see the note above.';
}
