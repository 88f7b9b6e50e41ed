// Text out of the page: to the clipboard, or as a file to download, each
// said on the status line.
import { setStatus } from './status.js';

export async function copyText(text, said) {
  try {
    await navigator.clipboard.writeText(text);
    setStatus(said);
  } catch {
    setStatus('The browser did not allow copying.');
  }
}

export function download(text, file, type, said) {
  const url = URL.createObjectURL(new Blob([text], { type: `${type};charset=utf-8` }));
  const a = document.createElement('a');
  a.href = url;
  a.download = file;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
  setStatus(said);
}
