import { modalCounter } from '../../../shell/dialogs/modalCounter';
import { frameSlots } from '../../../shell/frame/slots';
import { gpxImport } from './appImport';
import { GpxImportDialog } from './GpxImportDialog';

frameSlots.importDialog = GpxImportDialog;

const carriesFiles = (e: DragEvent) => !!e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');

/** A `.gpx` file dropped anywhere on the window is imported. */
export function acceptDroppedGpx(win: Window, importFile: (file: File) => void, busy: () => boolean): () => void {
  // Any file dropped is taken here, so the window never opens it as a page.
  const onOver = (e: DragEvent) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = busy() ? 'none' : 'copy';
  };
  const onDrop = (e: DragEvent) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    const file = Array.from(e.dataTransfer?.files ?? []).find((f) => /\.gpx$/i.test(f.name));
    // An open dialog (a question waiting for its answer) is not replaced.
    if (file && !busy()) importFile(file);
  };
  win.addEventListener('dragover', onOver);
  win.addEventListener('drop', onDrop);
  return () => {
    win.removeEventListener('dragover', onOver);
    win.removeEventListener('drop', onDrop);
  };
}

acceptDroppedGpx(
  window,
  (file) => void gpxImport.getState().importFile(file),
  () => modalCounter.getState().count > 0,
);
