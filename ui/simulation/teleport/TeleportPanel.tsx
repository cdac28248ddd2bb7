import { useEffect, useState, useSyncExternalStore, type SyntheticEvent } from 'react';
import { useStore } from 'zustand';
import { Bookmark, BookmarkCheck, Check, CircleHelp, Copy, X } from '../../assets/icons';
import { Switch } from '../../shell/controls/Switch';
import { Tooltip } from '../../shell/controls/Tooltip';
import { isRtl, translate, useTranslate } from '../../shell/i18n';
import type { SettingsStore } from '../../shell/settings/settingsStore';
import { settingsStore } from '../../shell/settings/store';
import { cooldownSeconds } from '../cooldown/cooldownSeconds';
import { CooldownWarnDialog } from '../cooldown/CooldownWarnDialog';
import { formatClock, formatCoords, formatDistance } from '../format';
import type { SimulationStore } from '../simulationStore';
import { simulationStore } from '../store';
import type { LatLng } from '../types';
import { NO_ADDRESS, teleportServices } from './services';
import { createTeleportCard, teleportDistance, type AddressLookup, type HeldBookmarks, type PointBookmarkToggle } from './teleportCard';
import '../../assets/styles/controls.css';
import '../../assets/styles/teleport.css';

export interface TeleportPanelProps {
  target: LatLng;
  sim?: SimulationStore;
  settings?: SettingsStore;
  geocoder?: AddressLookup | null;
  toggleBookmark?: PointBookmarkToggle | null;
  heldBookmarks?: HeldBookmarks | null;
}

const noSubscription = () => () => {};

// The card sits inside the map's marker: none of its presses may pick a new target.
const keepFromMap = (e: SyntheticEvent) => e.stopPropagation();
const SHIELD = {
  onClick: keepFromMap,
  onDoubleClick: keepFromMap,
  onMouseDown: keepFromMap,
  onMouseUp: keepFromMap,
  onPointerDown: keepFromMap,
  onPointerUp: keepFromMap,
  onTouchStart: keepFromMap,
  onTouchEnd: keepFromMap,
  onWheel: keepFromMap,
};

/** The teleport card over the target marker. */
export function TeleportPanel({
  target,
  sim = simulationStore,
  settings = settingsStore,
  geocoder = teleportServices.geocoder,
  toggleBookmark = teleportServices.toggleBookmark,
  heldBookmarks = teleportServices.heldBookmarks,
}: TeleportPanelProps) {
  const { t, language } = useTranslate();
  const [card] = useState(() =>
    createTeleportCard(target, {
      sim,
      settings,
      geocoder: geocoder ?? NO_ADDRESS,
      toggleBookmark: toggleBookmark ?? ((held) => held),
      heldBookmarks,
      unknownAddressText: () => translate('teleport.addressUnknown'),
      clipboard: typeof navigator !== 'undefined' ? (navigator.clipboard ?? null) : null,
    }),
  );
  useEffect(() => () => card.getState().dispose(), [card]);
  useEffect(() => card.getState().setTarget(target), [card, target.lat, target.lng]);

  const address = useStore(card, (s) => s.address);
  const copied = useStore(card, (s) => s.copied);
  useStore(card, (s) => s.bookmarkId);
  const bookmarked = useSyncExternalStore(heldBookmarks?.subscribe ?? noSubscription, card.isBookmarked);
  const wavy = useStore(card, (s) => s.wavy);
  const distance = useStore(sim, (s) => teleportDistance(s.map.simulatedMarker, target));
  const cooldownOn = useStore(settings, (s) => s.cooldown.enabled);
  const actions = card.getState();

  const addressText =
    address.status === 'found' ? address.text : t(address.status === 'loading' ? 'teleport.addressLoading' : 'teleport.addressUnknown');

  return (
    // The map keeps its own box left-to-right; the card follows the document's language.
    <div className="teleport-card" data-testid="teleport-card" dir={isRtl(language) ? 'rtl' : 'ltr'} {...SHIELD}>
      <button type="button" className="icon-btn teleport-card__icon-btn teleport-card__close" aria-label="Close" data-testid="teleport-close" onClick={actions.close}>
        <X size={14} />
      </button>

      <div className="teleport-card__row">
        <span className="teleport-card__label">{t('teleport.coords')}</span>
        <span className="teleport-card__value teleport-card__coords mono" data-testid="teleport-coords" dir="ltr">
          {formatCoords(target)}
        </span>
        <span className="teleport-card__actions">
          <button
            type="button"
            className={`icon-btn teleport-card__icon-btn${copied ? ' teleport-card__icon-btn--done' : ''}`}
            aria-label="Copy"
            data-testid="teleport-copy"
            data-copied={copied}
            onClick={actions.copyCoords}
          >
            {copied ? <Check size={14} /> : <Copy size={14} />}
          </button>
          {toggleBookmark && (
            <Tooltip label={t(bookmarked ? 'bookmark.saved' : 'bookmark.save')}>
              <button
                type="button"
                className={`icon-btn teleport-card__icon-btn${bookmarked ? ' teleport-card__icon-btn--on' : ''}`}
                aria-label={t(bookmarked ? 'bookmark.saved' : 'bookmark.save')}
                aria-pressed={bookmarked}
                data-testid="teleport-bookmark"
                onClick={actions.toggleBookmark}
              >
                {bookmarked ? <BookmarkCheck size={14} /> : <Bookmark size={14} />}
              </button>
            </Tooltip>
          )}
        </span>
      </div>

      <div className="teleport-card__row">
        <span className="teleport-card__label">{t('teleport.address')}</span>
        <span className="teleport-card__value teleport-card__address tip-anchor" data-testid="teleport-address" data-status={address.status}>
          {/* Addresses come in the service's language, whatever the UI's direction. */}
          <span className="teleport-card__ellipsis" dir="auto">
            {addressText}
          </span>
          <span className="tip teleport-card__tip" role="tooltip" dir="auto">
            {addressText}
          </span>
        </span>
      </div>

      <div className="teleport-card__row">
        <span className="teleport-card__label">{t('teleport.distance')}</span>
        <span className="teleport-card__value mono" data-testid="teleport-distance" dir="ltr">
          {formatDistance(distance)}
        </span>
      </div>

      {cooldownOn && (
        <div className="teleport-card__row">
          <span className="teleport-card__label">
            {t('teleport.cooldown')}
            <HelpTip text={t('teleport.cooldownTip')} />
          </span>
          <span className="teleport-card__value mono" data-testid="teleport-cooldown" dir="ltr">
            {formatClock(cooldownSeconds(distance))}
          </span>
        </div>
      )}

      <div className="teleport-card__row">
        <span className="teleport-card__label">
          {t('teleport.wavyMode')}
          <HelpTip text={t('teleport.wavyTip')} />
        </span>
        <span className="teleport-card__value teleport-card__switch">
          <Switch checked={wavy} onChange={actions.setWavy} size="small" label={t('teleport.wavyMode')} testId="teleport-wavy" />
        </span>
      </div>

      <button type="button" className="teleport-card__move" data-testid="teleport-move" onClick={actions.moveHere}>
        {t('teleport.confirm')}
      </button>

      <CooldownWarnDialog gate={card.gate} />
    </div>
  );
}

function HelpTip({ text }: { text: string }) {
  return (
    <span className="teleport-card__help tip-anchor">
      <CircleHelp size={12} aria-hidden />
      <span className="tip teleport-card__tip" role="tooltip">
        {text}
      </span>
    </span>
  );
}
