import { useEffect, useRef, useState, type ComponentType } from 'react';
import { useStore } from 'zustand';
import { Bookmark as BookmarkIcon, Check, FileUp, FolderOpen, MapPin, Pencil, Route, Search, Spline, Trash2, Waypoints, X } from '../../assets/icons';
import { confirmPrompt } from '../../shell/dialogs/confirmPrompt';
import { ModalDialog } from '../../shell/dialogs/ModalDialog';
import { useTranslate } from '../../shell/i18n';
import type { TranslationKey } from '../../shell/i18n';
import type { SimulationStore } from '../../simulation/simulationStore';
import { activeRuns } from '../../simulation/runStop';
import { gpxImport } from '../../simulation/gpx/import/appImport';
import { GpxImportButton } from '../../simulation/gpx/import/GpxImportButton';
import { coordinateSummary, filterBookmarks, type TypeFilter } from './bookmarkRules';
import type { BookmarkStore } from './bookmarkStore';
import { loadBookmark } from './loadBookmark';
import { bookmarkPanelState } from './panelState';
import { bookmarkStore } from './store';
import type { Bookmark, BookmarkType } from './types';
import '../../assets/styles/bookmarks.css';

const CHIPS: { type: TypeFilter; key: TranslationKey }[] = [
  { type: 'all', key: 'bookmark.all' },
  { type: 'teleport', key: 'bookmark.type.teleport' },
  { type: 'multiTeleport', key: 'bookmark.type.multiTeleport' },
  { type: 'route', key: 'bookmark.type.route' },
  { type: 'multiRoute', key: 'bookmark.type.multiRoute' },
];

const KIND_ICONS: Record<BookmarkType, ComponentType<{ size?: number }>> = {
  teleport: MapPin,
  multiTeleport: Waypoints,
  route: Spline,
  multiRoute: Route,
};

/** The panel is English in every language; this notice has no table key yet. */
const UNSAVED_NOTICE = 'Storage is full: bookmark changes are kept only until Terravo closes.';

export interface BookmarkPanelProps {
  open: boolean;
  onClose(): void;
  sim: SimulationStore;
  bookmarks?: BookmarkStore;
  panel?: typeof bookmarkPanelState;
}

export function BookmarkPanel({ open, onClose, sim, bookmarks = bookmarkStore, panel = bookmarkPanelState }: BookmarkPanelProps) {
  const { t } = useTranslate();
  const all = useStore(bookmarks, (s) => s.bookmarks);
  const unsaved = useStore(bookmarks, (s) => s.unsaved);
  const { search, type, manage, selected } = useStore(panel, (s) => s);
  const [editing, setEditing] = useState<string | null>(null);
  const p = panel.getState();
  const list = filterBookmarks(all, type, search);

  const load = async (b: Bookmark) => {
    const done = await loadBookmark(b, {
      sim,
      confirm: (m) => confirmPrompt.getState().show(m),
      stopMessage: t('confirm.stopSimulation'),
      storage: typeof localStorage !== 'undefined' ? localStorage : null,
      stopRuns: activeRuns.stopAll,
    });
    if (done) onClose();
  };

  const clearAll = async () => {
    if (!(await confirmPrompt.getState().show(t('bookmark.confirmClearAll')))) return;
    bookmarks.getState().clearAll();
    p.setManage(false);
  };

  const deleteSelected = async () => {
    const ids = [...selected];
    if (!(await confirmPrompt.getState().show(t('bookmark.confirmDeleteSelected', { count: ids.length })))) return;
    bookmarks.getState().removeMany(ids);
    p.setManage(false);
  };

  return (
    <ModalDialog open={open} onClose={onClose} width={500} label={t('bookmark.title')} testId="bookmark-panel">
      <div className="bookmark-panel">
        <h2 className="modal-title bookmark-panel__title">
          <BookmarkIcon size={18} />
          {t('bookmark.title')}
        </h2>
        <div className="bookmark-panel__body">
          <label className="bookmark-search">
            <Search size={14} className="bookmark-search__icon" />
            <input
              type="text"
              data-testid="bookmark-search"
              value={search}
              placeholder={t('bookmark.searchPlaceholder')}
              onChange={(e) => p.setSearch(e.target.value)}
            />
            {search && (
              <button type="button" className="bookmark-search__clear" data-testid="bookmark-search-clear" aria-label="Clear" onClick={() => p.setSearch('')}>
                <X size={12} />
              </button>
            )}
          </label>
          <div className="bookmark-chips" role="tablist">
            {CHIPS.map((c) => (
              <button
                key={c.type}
                type="button"
                role="tab"
                aria-selected={type === c.type}
                className={`bookmark-chip${type === c.type ? ' bookmark-chip--active' : ''}`}
                data-testid={`bookmark-chip-${c.type}`}
                onClick={() => p.setType(c.type)}
              >
                {t(c.key)}
              </button>
            ))}
          </div>
          {unsaved && (
            <div className="bookmark-panel__notice" role="status" data-testid="bookmark-unsaved">
              {UNSAVED_NOTICE}
            </div>
          )}
          <div className="bookmark-list" data-testid="bookmark-list">
            {list.length === 0 ? (
              <div className="bookmark-list__empty">
                <BookmarkIcon size={36} />
                <span>{search ? t('bookmark.noResults') : t('bookmark.empty')}</span>
              </div>
            ) : (
              list.map((b) => (
                <BookmarkRow
                  key={b.id}
                  bookmark={b}
                  manage={manage}
                  selected={selected.has(b.id)}
                  editing={editing === b.id}
                  onToggle={() => p.toggleSelected(b.id)}
                  onLoad={() => void load(b)}
                  onRename={() => setEditing(b.id)}
                  onRenamed={(name) => {
                    bookmarks.getState().renameBookmark(b.id, name);
                    setEditing(null);
                  }}
                  onDelete={() => bookmarks.getState().removeBookmark(b.id)}
                />
              ))
            )}
          </div>
        </div>
        <div className="bookmark-panel__footer">
          <span className="bookmark-panel__count" data-testid="bookmark-count">
            {manage ? t('bookmark.selected', { count: selected.size }) : t('bookmark.count', { count: list.length })}
          </span>
          <div className="bookmark-panel__actions">
            {manage ? (
              <>
                <button type="button" className="bookmark-btn" data-testid="bookmark-manage-cancel" onClick={() => p.setManage(false)}>
                  {t('cooldown.dialog.cancel')}
                </button>
                <button type="button" className="bookmark-btn" data-testid="bookmark-select-all" onClick={() => p.select(list.map((b) => b.id))}>
                  {t('bookmark.selectAll')}
                </button>
                <button
                  type="button"
                  className="bookmark-btn bookmark-btn--danger"
                  data-testid="bookmark-delete-selected"
                  disabled={selected.size === 0}
                  onClick={() => void deleteSelected()}
                >
                  {t('bookmark.deleteSelected', { count: selected.size })}
                </button>
              </>
            ) : (
              <>
                <GpxImportButton
                  label={t('gpx.import')}
                  testId="bookmark-import"
                  className="bookmark-btn"
                  inline
                  onPicked={(file) => {
                    // The import's own dialogs take over from here.
                    onClose();
                    void gpxImport.getState().importFile(file);
                  }}
                >
                  <FileUp size={13} />
                </GpxImportButton>
                <button type="button" className="bookmark-btn" data-testid="bookmark-manage" disabled={list.length === 0} onClick={() => p.setManage(true)}>
                  {t('bookmark.batchManage')}
                </button>
                <button
                  type="button"
                  className="bookmark-btn bookmark-btn--danger"
                  data-testid="bookmark-clear-all"
                  disabled={all.length === 0}
                  onClick={() => void clearAll()}
                >
                  {t('bookmark.clearAll')}
                </button>
              </>
            )}
          </div>
        </div>
      </div>
    </ModalDialog>
  );
}

interface RowProps {
  bookmark: Bookmark;
  manage: boolean;
  selected: boolean;
  editing: boolean;
  onToggle(): void;
  onLoad(): void;
  onRename(): void;
  onRenamed(name: string): void;
  onDelete(): void;
}

function BookmarkRow({ bookmark: b, manage, selected, editing, onToggle, onLoad, onRename, onRenamed, onDelete }: RowProps) {
  const { t } = useTranslate();
  const Icon = KIND_ICONS[b.type] ?? MapPin;
  return (
    <div
      className={`bookmark-row${manage ? ' bookmark-row--manage' : ''}${selected ? ' bookmark-row--selected' : ''}`}
      data-testid="bookmark-row"
      data-id={b.id}
      onClick={manage ? onToggle : undefined}
    >
      {manage ? (
        <span className={`bookmark-row__check${selected ? ' bookmark-row__check--on' : ''}`} aria-checked={selected} role="checkbox">
          {selected && <Check size={14} />}
        </span>
      ) : (
        <span className={`bookmark-row__tile bookmark-row__tile--${b.type}`}>
          <Icon size={16} />
        </span>
      )}
      <div className="bookmark-row__text">
        {editing ? (
          <RenameInput name={b.name} onDone={onRenamed} />
        ) : b.startName !== undefined ? (
          <div className="bookmark-row__title bookmark-row__title--ab" data-testid="bookmark-title">
            <span className="bookmark-row__ends">
              <span className="bookmark-badge bookmark-badge--a">A</span>
              <span className="bookmark-row__name">{b.startName}</span>
            </span>
            {b.endName !== undefined && (
              <span className="bookmark-row__ends">
                <span className="bookmark-badge bookmark-badge--b">B</span>
                <span className="bookmark-row__name">{b.endName}</span>
              </span>
            )}
          </div>
        ) : (
          <div className="bookmark-row__title bookmark-row__name" data-testid="bookmark-title">
            {b.name}
          </div>
        )}
        <div className="bookmark-row__summary">{coordinateSummary(b)}</div>
      </div>
      {!manage && !editing && (
        <div className="bookmark-row__buttons">
          <button type="button" className="bookmark-row__btn" data-testid="bookmark-load" onClick={onLoad}>
            <FolderOpen size={12} />
            {t('bookmark.load')}
          </button>
          <button type="button" className="bookmark-row__btn" data-testid="bookmark-rename" onClick={onRename}>
            <Pencil size={12} />
            {t('bookmark.rename')}
          </button>
          <button type="button" className="bookmark-row__btn bookmark-row__btn--danger" data-testid="bookmark-delete" onClick={onDelete}>
            <Trash2 size={12} />
            {t('bookmark.delete')}
          </button>
        </div>
      )}
    </div>
  );
}

function RenameInput({ name, onDone }: { name: string; onDone(name: string): void }) {
  const [text, setText] = useState(name);
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  const finish = () => {
    if (done.current) return;
    done.current = true;
    onDone(text);
  };
  return (
    <input
      ref={ref}
      className="bookmark-row__rename"
      data-testid="bookmark-rename-input"
      value={text}
      onChange={(e) => setText(e.target.value)}
      onBlur={finish}
      onKeyDown={(e) => {
        if (e.key === 'Enter') finish();
      }}
    />
  );
}
