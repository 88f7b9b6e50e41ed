// The engine's workers. One serves the runs from the page's start, and is
// replaced when a run is abandoned (ending a worker is how a run stops) or
// fails; work that must not hold up the names gets a worker of its own,
// which ends with its answer.
const SCRIPT = new URL('./worker.js', import.meta.url);
const newWorker = () => new Worker(SCRIPT, { type: 'module' });

let lastId = 0;
// A request's id, unique among every worker's: an answer names the
// request it is for.
export const nextId = () => ++lastId;

export class Engine {
  // `onReady()`: a worker has started, before it is given work;
  // `onMessage(data)`: its answers; `onCrash()`: a started worker failed
  // with an uncaught error; `onLoadFailure(error)`: a fresh worker did not
  // start after a restart.
  constructor({ onReady, onMessage, onCrash, onLoadFailure }) {
    Object.assign(this, { onReady, onMessage, onCrash, onLoadFailure });
    this.worker = null;
    this.ready = null; // a promise of the engine's tables, from its worker
  }

  start() {
    const worker = newWorker();
    const ready = new Promise((resolve, reject) => {
      worker.onmessage = ({ data }) => {
        if (data.type !== 'ready') return;
        worker.onmessage = (event) => this.onMessage(event.data);
        this.onReady();
        // From now on an uncaught error is a failure of the work it was
        // given.
        worker.onerror = (event) => {
          event.preventDefault();
          this.onCrash();
        };
        resolve(data);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        reject(new Error(event.message || 'the engine did not load'));
      };
    });
    ready.catch(() => {}); // reported by whoever awaits it
    this.worker = worker;
    this.ready = ready;
    return ready;
  }

  restart() {
    this.worker.terminate();
    this.start().catch(this.onLoadFailure);
  }

  post(message) {
    this.worker.postMessage(message);
  }
}

// A request to a worker of its own: `answer` is its first answer, or an
// Error when the worker fails; `end()` ends the worker, unanswered.
export function aside(message) {
  const worker = newWorker();
  const answer = new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.type === 'ready') {
        worker.postMessage({ id: nextId(), ...message });
        return;
      }
      worker.terminate();
      resolve(data);
    };
    worker.onerror = (e) => {
      e.preventDefault();
      worker.terminate();
      reject(new Error(e.message || 'the engine failed'));
    };
  });
  return { answer, end: () => worker.terminate() };
}
